// The XML parts of a package read by libxml2's push parser through its SAX2 interface, on
// Windows, where the server has no system expat: fed piece by piece as the part unpacks, so
// no part is held whole.
#include <libxml/parser.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "callback_failure.h"
#include "package_failure.h"
#include "xml_part.h"

namespace openxml {
namespace {

std::string_view View(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

// One part being parsed: the handler, the attributes of the element at hand in the
// null-ended alternation of local names and values the handlers take, the first fault the
// parser reported, which names the cause (later ones follow from it), and the elements seen
// and still open, which tell what is wrong with a part that ends too soon, where the parser
// says "Extra content at the end of the document".
struct Session {
  xmlParserCtxtPtr parser = nullptr;
  XmlHandler& handler;
  const std::string& part;
  CallbackFailure failure;
  std::vector<std::string> attribute_texts;
  std::vector<const char*> attributes;
  std::string first_fault;
  int first_fault_code = XML_ERR_OK;
  bool element_seen = false;
  int open_elements = 0;

  template <typename Step>
  void Guarded(Step step) {
    failure.Guard(step, [this] { xmlStopParser(parser); });
  }
};

// SAX2 hands each attribute as five pointers: local name, prefix, namespace, and the value's
// start and end; namespace declarations come apart from them.
constexpr int kAttributeFields = 5;

void OnStart(void* data, const xmlChar* name, const xmlChar*, const xmlChar*, int, const xmlChar**, int count, int,
             const xmlChar** fields) {
  auto* session = static_cast<Session*>(data);
  session->Guarded([&] {
    session->attribute_texts.clear();
    for (int at = 0; at < count; ++at) {
      const xmlChar** field = fields + at * kAttributeFields;
      session->attribute_texts.emplace_back(View(field[0]));
      session->attribute_texts.emplace_back(reinterpret_cast<const char*>(field[3]), field[4] - field[3]);
    }
    session->attributes.clear();
    for (const std::string& text : session->attribute_texts) session->attributes.push_back(text.c_str());
    session->attributes.push_back(nullptr);
    session->element_seen = true;
    ++session->open_elements;
    session->handler.Start(View(name), session->attributes.data());
  });
}

void OnEnd(void* data, const xmlChar* name, const xmlChar*, const xmlChar*) {
  auto* session = static_cast<Session*>(data);
  session->Guarded([&] {
    --session->open_elements;
    session->handler.End(View(name));
  });
}

void OnText(void* data, const xmlChar* text, int length) {
  auto* session = static_cast<Session*>(data);
  session->Guarded([&] {
    session->handler.Text(std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
  });
}

void OnDocumentType(void* data, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* session = static_cast<Session*>(data);
  session->Guarded([&] { ThrowDocumentType(session->part); });
}

// Faults are kept for the message, never printed.
void OnFault(void* data, xmlErrorPtr fault) {
  auto* session = static_cast<Session*>(data);
  if (session->first_fault_code != XML_ERR_OK || !fault) return;
  session->first_fault_code = fault->code;
  std::string message = fault->message ? fault->message : "error " + std::to_string(fault->code);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  session->first_fault = "line " + std::to_string(fault->line) + ": " + message;
}

xmlSAXHandler Callbacks() {
  xmlSAXHandler callbacks{};
  callbacks.initialized = XML_SAX2_MAGIC;
  callbacks.startElementNs = OnStart;
  callbacks.endElementNs = OnEnd;
  callbacks.characters = OnText;
  callbacks.cdataBlock = OnText;
  callbacks.ignorableWhitespace = OnText;
  callbacks.internalSubset = OnDocumentType;
  callbacks.serror = OnFault;
  return callbacks;
}

}  // namespace

const char* Attribute(const char** attributes, std::string_view name) {
  for (const char** at = attributes; *at; at += 2) {
    if (name == at[0]) return at[1];
  }
  return nullptr;
}

bool ParsePart(const ZipPackage& package, const std::string& name, XmlHandler& handler) {
  static std::once_flag initialized;
  std::call_once(initialized, xmlInitParser);
  static xmlSAXHandler callbacks = Callbacks();
  Session session{nullptr, handler, name, {}, {}, {}, {}, XML_ERR_OK, false, 0};
  std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(
      xmlCreatePushParserCtxt(&callbacks, &session, nullptr, 0, nullptr), xmlFreeParserCtxt);
  if (!parser) throw std::bad_alloc();
  session.parser = parser.get();
  // Nothing is ever fetched from the network, nor any entity replaced by its definition.
  xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET);
  auto fail_if_stopped = [&](int status) {
    session.failure.RethrowIfAny();
    if (status != 0 || !parser->wellFormed) {
      bool ended_too_soon = session.first_fault_code == XML_ERR_DOCUMENT_END;
      std::string cause = ended_too_soon && !session.element_seen      ? "it has no element"
                          : ended_too_soon && session.open_elements > 0 ? "it ends inside an element"
                          : session.first_fault.empty()                 ? "error " + std::to_string(status)
                                                                        : session.first_fault;
      ThrowDamaged("the part " + name + " is not well-formed XML (" + cause + ")");
    }
  };
  bool found = package.Read(name, [&](std::string_view piece) {
    fail_if_stopped(xmlParseChunk(parser.get(), piece.data(), static_cast<int>(piece.size()), 0));
  });
  if (found) fail_if_stopped(xmlParseChunk(parser.get(), nullptr, 0, 1));
  return found;
}

}  // namespace openxml
