/*
 * Parses one XML part of a package with expat, piece by piece as it unpacks, and passes elements
 * and text to an XmlHandler. Expat's callbacks reach the handler through a Session given as user
 * data. An exception in a callback stops the parser and is thrown again after XML_Parse has
 * returned.
 */
#include "xml_part.h"

#include <expat.h>

#include <memory>

#include "callback_failure.h"
#include "package_failure.h"

namespace openxml {
namespace {

constexpr char kNamespaceSeparator = '|';

// Expat joins namespace and name with the separator, so "uri|row" gives "row". A name without a
// namespace has no separator and is returned whole.
std::string_view LocalName(const char* name) {
  std::string_view full(name);
  std::size_t separator = full.rfind(kNamespaceSeparator);
  return separator == std::string_view::npos ? full : full.substr(separator + 1);
}

struct Session {
  XML_Parser parser;
  XmlHandler& handler;
  const std::string& part;
  CallbackFailure failure;

  template <typename Step>
  void Guarded(Step step) {
    // XML_FALSE makes the stop final, so the parser can't be resumed.
    failure.Guard(step, [this] { XML_StopParser(parser, XML_FALSE); });
  }
};

void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto* session = static_cast<Session*>(data);
  session->Guarded([&] { session->handler.Start(LocalName(name), attributes); });
}

void OnEnd(void* data, const XML_Char* name) {
  auto* session = static_cast<Session*>(data);
  session->Guarded([&] { session->handler.End(LocalName(name)); });
}

void OnDocumentType(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  auto* session = static_cast<Session*>(data);
  session->Guarded([&] { ThrowDocumentType(session->part); });
}

void OnText(void* data, const XML_Char* text, int length) {
  auto* session = static_cast<Session*>(data);
  session->Guarded([&] { session->handler.Text(std::string_view(text, static_cast<std::size_t>(length))); });
}

}  // namespace

// The list alternates names and values up to a null. Namespaces are ignored, so the first
// attribute with a matching local name wins.
const char* Attribute(const char** attributes, std::string_view name) {
  for (const char** at = attributes; *at; at += 2) {
    if (LocalName(at[0]) == name) return at[1];
  }
  return nullptr;
}

bool ParsePart(const ZipPackage& package, const std::string& name, XmlHandler& handler) {
  std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreateNS(nullptr, kNamespaceSeparator),
                                                                      XML_ParserFree);
  if (!parser) throw std::bad_alloc();
  Session session{parser.get(), handler, name, {}};
  XML_SetUserData(parser.get(), &session);
  XML_SetElementHandler(parser.get(), OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser.get(), OnText);
  XML_SetStartDoctypeDeclHandler(parser.get(), OnDocumentType);
  auto fail_if_stopped = [&](XML_Status status) {
    // This comes first because a stopped parser also reports an error status, which would hide the
    // handler's own exception behind a message about bad XML.
    session.failure.RethrowIfAny();
    if (status != XML_STATUS_OK) {
      ThrowDamaged("the part " + name + " is not well-formed XML (line " +
                   std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " +
                   XML_ErrorString(XML_GetErrorCode(parser.get())) + ")");
    }
  };
  bool found = package.Read(name, [&](std::string_view piece) {
    fail_if_stopped(XML_Parse(parser.get(), piece.data(), static_cast<int>(piece.size()), XML_FALSE));
  });
  // The empty final call tells expat the input has ended, which exposes a part cut short. An
  // absent part skips it, since an empty document would count as malformed.
  if (found) fail_if_stopped(XML_Parse(parser.get(), nullptr, 0, XML_TRUE));
  return found;
}

}  // namespace openxml
