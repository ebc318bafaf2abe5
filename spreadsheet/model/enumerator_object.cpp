/*
 * Walks a counted list of items by position, asking the item function for each object only when
 * Next reaches it. Clones share the one immutable list and keep their own positions. Each
 * reference to an enumerator is matched by one on the server's lifetime, taken and given back
 * together.
 */
#include "enumerator_object.h"

#include <algorithm>
#include <new>
#include <utility>

namespace model {
namespace {

// Windows declares its interfaces without a destructor; an object ends in its
// own Release, never through an interface pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class EnumeratorObject final : public IEnumVARIANT {
#pragma GCC diagnostic pop
 public:
  EnumeratorObject(std::shared_ptr<ServerLifetime> lifetime, std::shared_ptr<const EnumeratedItems> items,
                   std::size_t position)
      : lifetime_(std::move(lifetime)), items_(std::move(items)), position_(position) {
    // Matches the reference that references_ starts with; the last Release gives it back.
    lifetime_->AddReference();
  }
  EnumeratorObject(const EnumeratorObject&) = delete;
  EnumeratorObject& operator=(const EnumeratorObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IEnumVARIANT) {
      AddRef();
      *object = static_cast<IEnumVARIANT*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

  ULONG STDMETHODCALLTYPE AddRef() override {
    lifetime_->AddReference();
    return ++references_;
  }

  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --references_;
    // The copy keeps the lifetime object usable after delete has destroyed the member, so the
    // server's reference is given back only once the enumerator is gone.
    std::shared_ptr<ServerLifetime> lifetime = lifetime_;
    if (left == 0) delete this;
    lifetime->ReleaseReference();
    return left;
  }

  // S_FALSE when fewer than `count` items were left; the slots past those
  // fetched are not touched.
  HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* items, ULONG* fetched) override {
    if (fetched != nullptr) *fetched = 0;
    if (count == 0) return S_OK;
    // Without `fetched` the caller could not learn how many slots were filled, so that is allowed
    // only for a single item, where the result code tells.
    if (items == nullptr || (fetched == nullptr && count != 1)) return E_INVALIDARG;
    ULONG given = 0;
    try {
      for (; given < count && position_ < items_->count; ++given, ++position_) {
        ComPtr<IDispatch> item = items_->item(position_);
        if (!item) {
          // Moving to the end makes later calls find nothing too, until Reset.
          position_ = items_->count;
          break;
        }
        VariantInit(&items[given]);
        items[given].vt = VT_DISPATCH;
        // The item's reference passes to the slot, and the caller releases it by clearing the
        // VARIANT.
        items[given].pdispVal = item.Detach();
      }
    } catch (const std::bad_alloc&) {
      // The caller is told of no items, as `fetched` still holds 0, so the references already
      // handed out are released here.
      for (ULONG i = 0; i < given; ++i) VariantClear(&items[i]);
      return E_OUTOFMEMORY;
    }
    if (fetched != nullptr) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }

  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    // The position never exceeds the count, so this cannot wrap. With 5 items at position 3,
    // Skip(4) finds 2 left, moves to 5 and returns S_FALSE.
    std::size_t left = items_->count - position_;
    position_ += std::min<std::size_t>(count, left);
    return count <= left ? S_OK : S_FALSE;
  }

  HRESULT STDMETHODCALLTYPE Reset() override {
    position_ = 0;
    return S_OK;
  }

  // The clone walks the same items on from the same place, on its own.
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** clone) override {
    if (clone == nullptr) return E_POINTER;
    *clone = nullptr;
    try {
      *clone = new EnumeratorObject(lifetime_, items_, position_);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }

 private:
  // Private, so that only Release can end the object.
  ~EnumeratorObject() = default;

  std::shared_ptr<ServerLifetime> lifetime_;
  std::shared_ptr<const EnumeratedItems> items_;
  std::size_t position_;
  ULONG references_ = 1;
};

}  // namespace

ComPtr<IUnknown> MakeEnumerator(std::shared_ptr<ServerLifetime> lifetime, EnumeratedItems items) {
  auto shared = std::make_shared<const EnumeratedItems>(std::move(items));
  // The new object already counts one reference, which the returned pointer takes over without
  // adding another.
  return ComPtr<IUnknown>::Adopt(new EnumeratorObject(std::move(lifetime), std::move(shared), 0));
}

}  // namespace model
