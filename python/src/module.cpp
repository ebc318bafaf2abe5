// _xlfill: the platform layer's COM for Python. The package xlfill builds
// win32com's shape (Dispatch, attribute access, calls) on these few calls.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>

#include "com_error.h"
#include "dispatch_object.h"
#include "enumerator.h"
#include "platform.h"
#include "platform/com_ptr.h"
#include "type_members.h"

namespace py = pybind11;
using xlfill_python::Check;
using xlfill_python::DispatchObject;

namespace {

CLSID ClassOf(const std::u16string& progId) {
  CLSID clsid{};
  Check(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(progId.c_str()), &clsid));
  return clsid;
}

DispatchObject* Create(const std::u16string& progId) {
  CLSID clsid = ClassOf(progId);
  IDispatch* dispatch = nullptr;
  Check(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IDispatch, reinterpret_cast<void**>(&dispatch)));
  return new DispatchObject(dispatch);
}

DispatchObject* GetActive(const std::u16string& progId) {
  CLSID clsid = ClassOf(progId);
  platform::ComPtr<IUnknown> unknown;
  Check(GetActiveObject(clsid, nullptr, unknown.Put()));
  platform::ComPtr<IDispatch> dispatch;
  Check(unknown->QueryInterface(IID_IDispatch, dispatch.PutVoid()));
  return new DispatchObject(dispatch.Detach());
}

}  // namespace

PYBIND11_MODULE(_xlfill, module) {
  xlfill_python::DefineComError(module);

  module.attr("DISPATCH_METHOD") = DISPATCH_METHOD;
  module.attr("DISPATCH_PROPERTYGET") = DISPATCH_PROPERTYGET;
  module.attr("DISPATCH_PROPERTYPUT") = DISPATCH_PROPERTYPUT;
  module.attr("DISPATCH_PROPERTYPUTREF") = DISPATCH_PROPERTYPUTREF;
  module.attr("DISPID_VALUE") = DISPID_VALUE;
  module.attr("DISPID_PROPERTYPUT") = DISPID_PROPERTYPUT;
  module.attr("DISPID_NEWENUM") = DISPID_NEWENUM;

  module.def("CoInitialize", [] { Check(CoInitialize(nullptr)); },
             "Joins the calling thread to COM (the importing thread is joined already).");
  module.def("CoUninitialize", [] { CoUninitialize(); }, "Leaves COM on the calling thread.");
  module.def("create", &Create, py::return_value_policy::take_ownership, "CoCreateInstance of a ProgID.");
  module.def("get_active", &GetActive, py::return_value_policy::take_ownership,
             "The running instance of a ProgID.");

  py::class_<DispatchObject>(module, "Object", "One IDispatch reference.")
      .def("ids_of_names", &DispatchObject::IdsOfNames)
      .def("same_object", &DispatchObject::SameObject)
      .def("invoke", &DispatchObject::Invoke, py::arg("dispid"), py::arg("flags"), py::arg("positional"),
           py::arg("named_ids"), py::arg("named_values"))
      .def("enumerate", [](const DispatchObject& self) { return xlfill_python::EnumeratorOf(self.get()); },
           py::return_value_policy::take_ownership)
      .def("members", [](const DispatchObject& self) { return xlfill_python::MembersOf(self.get()); },
           "The members its type information lists, by lower-case name: (name, INVOKEKIND bits, arguments "
           "required, arguments taken at most, DISPID or None); None without type information; one dict a "
           "type.");

  py::class_<xlfill_python::Enumerator>(module, "Enumerator", "A collection's IEnumVARIANT.")
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", &xlfill_python::Enumerator::Next);
}
