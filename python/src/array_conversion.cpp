#include "array_conversion.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "com_error.h"
#include "variant_conversion.h"

namespace py = pybind11;

namespace xlfill_python {
namespace {

// An array this side made, destroyed unless handed over.
class OwnedArray {
 public:
  explicit OwnedArray(std::vector<SAFEARRAYBOUND> bounds)
      : array_(SafeArrayCreate(VT_VARIANT, static_cast<UINT>(bounds.size()), bounds.data())) {
    if (array_ == nullptr) throw std::bad_alloc();
  }
  OwnedArray(const OwnedArray&) = delete;
  OwnedArray& operator=(const OwnedArray&) = delete;
  ~OwnedArray() {
    if (array_ != nullptr) SafeArrayDestroy(array_);
  }
  VARIANT* Elements() const { return static_cast<VARIANT*>(array_->pvData); }
  SAFEARRAY* Release() { return std::exchange(array_, nullptr); }

 private:
  SAFEARRAY* array_;
};

// The elements in the array's own order: the first dimension fastest.
py::object Nested(const char* data, ULONG elementSize, VARTYPE type, const std::vector<ULONG>& counts,
                  std::size_t dimension, std::size_t offset, std::size_t stride) {
  if (dimension == counts.size()) {
    const char* element = data + offset * elementSize;
    if (type == VT_VARIANT) return FromVariant(*reinterpret_cast<const VARIANT*>(element));
    VARIANT borrowed;
    VariantInit(&borrowed);
    borrowed.vt = type;
    std::memcpy(&borrowed.llVal, element, elementSize);
    return FromVariant(borrowed);
  }
  py::tuple items(counts[dimension]);
  for (ULONG i = 0; i < counts[dimension]; ++i)
    items[i] = Nested(data, elementSize, type, counts, dimension + 1, offset + i * stride, stride * counts[dimension]);
  return items;
}

}  // namespace

bool IsSequence(const py::handle& value) { return PyTuple_Check(value.ptr()) || PyList_Check(value.ptr()); }

void SequenceToVariant(const py::handle& value, VARIANT& out) {
  py::sequence rows = py::reinterpret_borrow<py::sequence>(value);
  std::size_t rowCount = rows.size();
  bool twoDimensional = rowCount > 0 && IsSequence(rows[0]);
  std::size_t columnCount = twoDimensional ? py::len(rows[0]) : 1;
  if (twoDimensional) {
    for (std::size_t r = 0; r < rowCount; ++r) {
      py::handle row = rows[r];
      if (!IsSequence(row) || py::len(row) != columnCount)
        throw py::value_error("a 2-D array needs rows of one length: row " + std::to_string(r + 1) + " has " +
                              (IsSequence(row) ? std::to_string(py::len(row)) + " values" : "none") + ", row 1 has " +
                              std::to_string(columnCount));
    }
  }
  std::vector<SAFEARRAYBOUND> bounds{{static_cast<ULONG>(rowCount), 1}};
  if (twoDimensional) bounds.push_back({static_cast<ULONG>(columnCount), 1});
  OwnedArray array(bounds);
  VARIANT* elements = array.Elements();
  for (std::size_t r = 0; r < rowCount; ++r) {
    if (!twoDimensional) {
      ToVariant(rows[r], elements[r]);
      continue;
    }
    py::sequence row = py::reinterpret_borrow<py::sequence>(rows[r]);
    for (std::size_t c = 0; c < columnCount; ++c) ToVariant(row[c], elements[r + c * rowCount]);
  }
  out.parray = array.Release();
  out.vt = VT_ARRAY | VT_VARIANT;
}

py::object ArrayToPython(SAFEARRAY* array, VARTYPE elementType) {
  if (array == nullptr) return py::none();
  UINT dimensions = SafeArrayGetDim(array);
  std::vector<ULONG> counts;
  for (UINT d = 1; d <= dimensions; ++d) {
    LONG lower = 0, upper = 0;
    Check(SafeArrayGetLBound(array, d, &lower));
    Check(SafeArrayGetUBound(array, d, &upper));
    counts.push_back(static_cast<ULONG>(upper - lower + 1));
  }
  return Nested(static_cast<const char*>(array->pvData), array->cbElements, elementType, counts, 0, 0, 1);
}

}  // namespace xlfill_python
