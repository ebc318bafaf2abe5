// The one header through which the system reaches its platform: COM, OLE
// Automation and the kernel services of the entry point.
//
// On Windows it is the system's own headers. Elsewhere it declares the same
// names with the same binary layouts (VARIANT is 16 bytes with the data at
// offset 8, a BSTR points just past its 32-bit byte-count prefix, IUnknown and
// IDispatch are vtables in the Windows order), implemented by this directory.
#pragma once

#if defined(_WIN32)

#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#else

#include <cstddef>
#include <cstdint>

// ---- Calling conventions -------------------------------------------------
// x86-64 has one calling convention, so the Windows ones are empty here.
#define WINAPI
#define STDMETHODCALLTYPE
#define STDAPICALLTYPE

// ---- Basic types -----------------------------------------------------------
typedef int32_t HRESULT;
typedef int32_t SCODE;
typedef uint32_t DWORD;
// Fixed at 32 bits: the compiler's own long is 64 bits wide on 64-bit Linux and would change every
// structure that holds a LONG.
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uint16_t WORD;
typedef uint8_t BYTE;
// Four bytes wide, unlike the two-byte VARIANT_BOOL; the two are not interchangeable in structures
// or behind pointers.
typedef int32_t BOOL;
typedef uint32_t UINT;
typedef int32_t INT;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef char CHAR;
typedef float FLOAT;
typedef double DOUBLE;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t SIZE_T;
typedef DWORD* LPDWORD;
typedef void* LPVOID;
typedef void* PVOID;
typedef void* HANDLE;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef BYTE* LPBYTE;
// Windows' wide characters are 16-bit UTF-16 code units.
typedef char16_t WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
// To the compiler this is the same type as LPOLESTR, so nothing stops a plain string from being
// passed as a BSTR. Only a pointer from the SysAlloc functions has the length prefix that
// SysStringLen and SysFreeString rely on.
typedef OLECHAR* BSTR;
// A pointer to a structure that is left undefined here, which gives module handles a type of their
// own instead of another void*.
typedef struct HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef HANDLE HGLOBAL;
typedef LONG DISPID;
typedef DWORD LCID;
typedef uint16_t VARTYPE;
typedef int16_t VARIANT_BOOL;
// The same type as double, so overloads cannot tell a date from a number; in a VARIANT only vt
// does.
typedef double DATE;

#define TRUE 1
#define FALSE 0

// ---- HRESULT values --------------------------------------------------------
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
// Tests the sign bit alone. S_FALSE therefore counts as success, and code that must tell it from
// S_OK has to compare the value itself.
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
// The detour through uint32_t keeps the bit pattern and ends in a signed value: 0x80004005 becomes
// -2147467259. Without the signed result the sign tests in SUCCEEDED and FAILED could not work.
#define MAKE_HRESULT_CODE(value) static_cast<HRESULT>(static_cast<uint32_t>(value))

#define S_OK MAKE_HRESULT_CODE(0x00000000)
#define S_FALSE MAKE_HRESULT_CODE(0x00000001)
#define E_NOTIMPL MAKE_HRESULT_CODE(0x80004001)
#define E_NOINTERFACE MAKE_HRESULT_CODE(0x80004002)
#define E_POINTER MAKE_HRESULT_CODE(0x80004003)
#define E_ABORT MAKE_HRESULT_CODE(0x80004004)
#define E_FAIL MAKE_HRESULT_CODE(0x80004005)
#define E_UNEXPECTED MAKE_HRESULT_CODE(0x8000FFFF)
#define E_ACCESSDENIED MAKE_HRESULT_CODE(0x80070005)
#define E_HANDLE MAKE_HRESULT_CODE(0x80070006)
#define E_OUTOFMEMORY MAKE_HRESULT_CODE(0x8007000E)
// The low half is a Win32 code: 0x57 is 87, so this equals
// HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER).
#define E_INVALIDARG MAKE_HRESULT_CODE(0x80070057)
#define CLASS_E_NOAGGREGATION MAKE_HRESULT_CODE(0x80040110)
#define CLASS_E_CLASSNOTAVAILABLE MAKE_HRESULT_CODE(0x80040111)
#define REGDB_E_CLASSNOTREG MAKE_HRESULT_CODE(0x80040154)
#define MK_E_UNAVAILABLE MAKE_HRESULT_CODE(0x800401E3)
#define CO_E_NOTINITIALIZED MAKE_HRESULT_CODE(0x800401F0)
#define CO_E_CLASSSTRING MAKE_HRESULT_CODE(0x800401F3)
#define CO_E_APPNOTFOUND MAKE_HRESULT_CODE(0x800401F5)
#define CO_E_DLLNOTFOUND MAKE_HRESULT_CODE(0x800401F8)
#define CO_E_ERRORINDLL MAKE_HRESULT_CODE(0x800401F9)
#define CO_E_OBJNOTREG MAKE_HRESULT_CODE(0x800401FB)
#define CO_E_OBJNOTCONNECTED MAKE_HRESULT_CODE(0x800401FD)
// A success code among the failures: its top bit is clear, so FAILED does not catch it.
#define MK_S_MONIKERALREADYREGISTERED MAKE_HRESULT_CODE(0x000401E7)
#define CO_E_SERVER_EXEC_FAILURE MAKE_HRESULT_CODE(0x80080005)
#define RPC_E_SERVER_DIED MAKE_HRESULT_CODE(0x80010007)
#define RPC_E_CHANGED_MODE MAKE_HRESULT_CODE(0x80010106)
#define RPC_E_DISCONNECTED MAKE_HRESULT_CODE(0x80010108)
#define RPC_E_TIMEOUT MAKE_HRESULT_CODE(0x8001011F)
#define RPC_E_ACCESS_DENIED MAKE_HRESULT_CODE(0x8001011B)
#define DISP_E_UNKNOWNINTERFACE MAKE_HRESULT_CODE(0x80020001)
#define DISP_E_MEMBERNOTFOUND MAKE_HRESULT_CODE(0x80020003)
// Besides being an error, this is the scode that a VT_ERROR argument carries to stand for an
// optional argument the caller left out.
#define DISP_E_PARAMNOTFOUND MAKE_HRESULT_CODE(0x80020004)
#define DISP_E_TYPEMISMATCH MAKE_HRESULT_CODE(0x80020005)
#define DISP_E_UNKNOWNNAME MAKE_HRESULT_CODE(0x80020006)
#define DISP_E_NONAMEDARGS MAKE_HRESULT_CODE(0x80020007)
#define DISP_E_BADVARTYPE MAKE_HRESULT_CODE(0x80020008)
#define DISP_E_EXCEPTION MAKE_HRESULT_CODE(0x80020009)
#define DISP_E_OVERFLOW MAKE_HRESULT_CODE(0x8002000A)
#define DISP_E_BADINDEX MAKE_HRESULT_CODE(0x8002000B)
#define DISP_E_UNKNOWNLCID MAKE_HRESULT_CODE(0x8002000C)
#define DISP_E_ARRAYISLOCKED MAKE_HRESULT_CODE(0x8002000D)
#define DISP_E_BADPARAMCOUNT MAKE_HRESULT_CODE(0x8002000E)
#define DISP_E_PARAMNOTOPTIONAL MAKE_HRESULT_CODE(0x8002000F)
#define TYPE_E_ELEMENTNOTFOUND MAKE_HRESULT_CODE(0x8002802B)
#define STG_E_ACCESSDENIED MAKE_HRESULT_CODE(0x80030005)
#define STG_E_MEDIUMFULL MAKE_HRESULT_CODE(0x80030070)
#define STG_E_WRITEFAULT MAKE_HRESULT_CODE(0x8003001D)

// Win32 error codes, as GetLastError gives them and as HRESULTs.
#define ERROR_SUCCESS 0
#define ERROR_INVALID_PARAMETER 87
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_MOD_NOT_FOUND 126
// Through HRESULT_FROM_WIN32 this gives 0x80070008, which is not E_OUTOFMEMORY (0x8007000E); a
// test for one misses the other.
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_INVALID_FLAGS 1004
// Zero stays S_OK, and 126 becomes 0x8007007E. Only the low 16 bits are kept, so the argument
// should be a Win32 code and not an HRESULT. It is evaluated twice when it is not zero, so it
// should have no side effects.
#define HRESULT_FROM_WIN32(code) \
  ((code) == 0 ? S_OK : MAKE_HRESULT_CODE((static_cast<uint32_t>(code) & 0xFFFFu) | 0x80070000u))

// ---- GUIDs -----------------------------------------------------------------
struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  // Bytes, not an integer, so their order does not depend on the machine. The fields add up to 4 +
  // 2 + 2 + 8 = 16 bytes without padding.
  uint8_t Data4[8];
};
// IID and CLSID are both plain GUIDs, so the compiler accepts one in place of the other.
typedef GUID IID;
typedef GUID CLSID;
typedef CLSID* LPCLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

// Compares field by field and stops at the first difference. The macros and operators below all
// lead here, so equality has one definition.
inline bool IsEqualGUID(REFGUID a, REFGUID b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
#define IsEqualIID(a, b) IsEqualGUID(a, b)
#define IsEqualCLSID(a, b) IsEqualGUID(a, b)
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
inline bool operator!=(REFGUID a, REFGUID b) { return !IsEqualGUID(a, b); }

// Declarations only: each identifier needs one definition in a linked source. The C linkage keeps
// the names unmangled.
extern "C" const IID IID_NULL;
extern "C" const IID IID_IUnknown;
extern "C" const IID IID_IDispatch;
extern "C" const IID IID_IClassFactory;
extern "C" const IID IID_IEnumVARIANT;
extern "C" const IID IID_ITypeInfo;

// ---- Automation constants --------------------------------------------------
enum VARENUM : VARTYPE {
  // Zero, so a VARIANT whose bytes are all zero is a valid empty one.
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_VOID = 24,
  VT_HRESULT = 25,
  // From here on the values are flags combined with a base type, apart from the mask. An array of
  // variants is VT_ARRAY | VT_VARIANT = 0x200C, and masking with VT_TYPEMASK gives back 0x000C. A
  // switch on the whole vt does not match a flagged type to its base case.
  VT_VECTOR = 0x1000,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_RESERVED = 0x8000,
  VT_TYPEMASK = 0x0FFF,
};

// All 16 bits are set, so a bitwise NOT turns true into false. TRUE is 1 and does not equal this;
// testing against VARIANT_FALSE accepts either.
#define VARIANT_TRUE static_cast<VARIANT_BOOL>(-1)
#define VARIANT_FALSE static_cast<VARIANT_BOOL>(0)

// VariantChangeType flags
#define VARIANT_NOVALUEPROP 0x01
#define VARIANT_ALPHABOOL 0x02
#define VARIANT_NOUSEROVERRIDE 0x04
#define VARIANT_LOCALBOOL 0x10

// Bits, not a list: a caller that cannot tell a method from a property read may pass both, 0x3, so
// an Invoke should test with & and not with ==.
#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
#define DISPATCH_PROPERTYPUTREF 0x8

#define DISPID_VALUE 0
#define DISPID_UNKNOWN (-1)
// Not a member but the name of an argument: a property put lists it in rgdispidNamedArgs to mark
// the new value.
#define DISPID_PROPERTYPUT (-3)
// The member that a For Each loop asks for to get the collection's enumerator.
#define DISPID_NEWENUM (-4)

// ---- Type information constants --------------------------------------------
typedef DISPID MEMBERID;
typedef DWORD HREFTYPE;
#define MEMBERID_NIL DISPID_UNKNOWN

// The values follow from position, TKIND_ENUM 0 up to TKIND_UNION 7, so inserting or reordering a
// name changes the binary meaning of TYPEATTR.typekind.
enum TYPEKIND { TKIND_ENUM, TKIND_RECORD, TKIND_MODULE, TKIND_INTERFACE, TKIND_DISPATCH, TKIND_COCLASS, TKIND_ALIAS, TKIND_UNION };
enum FUNCKIND { FUNC_VIRTUAL, FUNC_PUREVIRTUAL, FUNC_NONVIRTUAL, FUNC_STATIC, FUNC_DISPATCH };
// The same bits as the DISPATCH_ flags, so an invkind can be compared with the wFlags of a call.
enum INVOKEKIND { INVOKE_FUNC = 1, INVOKE_PROPERTYGET = 2, INVOKE_PROPERTYPUT = 4, INVOKE_PROPERTYPUTREF = 8 };
// CC_PASCAL is a second name for 2, so CC_MACPASCAL goes on with 3 and CC_STDCALL is 4.
enum CALLCONV { CC_FASTCALL, CC_CDECL, CC_MSCPASCAL, CC_PASCAL = CC_MSCPASCAL, CC_MACPASCAL, CC_STDCALL };

#define PARAMFLAG_NONE 0x00
#define PARAMFLAG_FIN 0x01
#define PARAMFLAG_FOUT 0x02
#define PARAMFLAG_FLCID 0x04
#define PARAMFLAG_FRETVAL 0x08
#define PARAMFLAG_FOPT 0x10
#define PARAMFLAG_FHASDEFAULT 0x20

#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800

// ---- Class contexts and registration ------------------------------------
#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_REMOTE_SERVER 0x10
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
// Adds up to 0x15, and CLSCTX_ALL to 0x17; the two differ only by the in-process handler bit.
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

#define REGCLS_SINGLEUSE 0
#define REGCLS_MULTIPLEUSE 1
#define REGCLS_MULTI_SEPARATE 2

// Zero, so it cannot be tested with &; strong is the absence of ACTIVEOBJECT_WEAK. A strong
// registration holds a reference, so the object lives until RevokeActiveObject.
#define ACTIVEOBJECT_STRONG 0x0
#define ACTIVEOBJECT_WEAK 0x1

// ---- Code pages --------------------------------------------------------------
#define CP_ACP 0
#define MB_PRECOMPOSED 0x00000001
// Makes a conversion fail on malformed input, where it would otherwise put in a replacement or
// drop the bytes.
#define MB_ERR_INVALID_CHARS 0x00000008

// ---- Kernel constants --------------------------------------------------------
#define STARTF_USESHOWWINDOW 0x00000001
#define SW_SHOWDEFAULT 10
#define SW_SHOWMINNOACTIVE 7
// All ones, because 0 is a usable index; the result of TlsAlloc must be compared with this and not
// with zero.
#define TLS_OUT_OF_INDEXES 0xFFFFFFFFu
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// ---- Interfaces, vtables in the Windows order ------------------------------
struct ITypeInfo;

// An object ends in its own Release, never by a delete through an interface:
// the destructors are protected, and not virtual, so that a vtable holds
// exactly the interface's methods.
struct IUnknown {
  // These three methods fill the first slots of each interface derived from this one. A successful
  // QueryInterface hands the caller a reference that it must release.
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
  // The returned count is for diagnostics; another thread may have changed it by the time it is
  // read.
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

 protected:
  ~IUnknown() = default;
};
typedef IUnknown* LPUNKNOWN;

struct IClassFactory : IUnknown {
  // pUnkOuter is null except when the new object is to be part of another one; a class that does
  // not support that answers CLASS_E_NOAGGREGATION.
  virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
  virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) = 0;

 protected:
  ~IClassFactory() = default;
};

// Declared ahead of its layout because DISPPARAMS and IDispatch need pointers to it. VARIANT and
// VARIANTARG are one type, so the compiler does not tell arguments from results.
struct tagVARIANT;
typedef tagVARIANT VARIANT;
typedef tagVARIANT VARIANTARG;
typedef VARIANT* LPVARIANT;
typedef VARIANTARG* LPVARIANTARG;

// Arguments stand last first: for f(1, 2, 3), rgvarg[0] holds 3 and rgvarg[2] holds 1. Named
// arguments come at the front, rgdispidNamedArgs[i] naming rgvarg[i], and cArgs counts them too.
struct DISPPARAMS {
  VARIANTARG* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

// Meaningful when Invoke returns DISP_E_EXCEPTION. The three strings then belong to the caller,
// which must free them.
struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  PVOID pvReserved;
  // When set, the caller has to call it with this structure before it reads the strings, which may
  // not be filled in until then.
  HRESULT(STDMETHODCALLTYPE* pfnDeferredFillIn)(EXCEPINFO*);
  SCODE scode;
};
typedef EXCEPINFO* LPEXCEPINFO;

struct IDispatch : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                                  DISPID* rgDispId) = 0;
  // puArgErr receives an index into rgvarg, so it counts from the last argument like the array
  // itself.
  virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                           DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                                           UINT* puArgErr) = 0;

 protected:
  ~IDispatch() = default;
};
typedef IDispatch* LPDISPATCH;

struct IEnumVARIANT : IUnknown {
  // Returns S_FALSE when fewer than celt items were left. A loop that tests with SUCCEEDED would
  // not end there; it has to compare with S_OK or look at pCeltFetched. The caller clears the
  // variants it receives.
  virtual HRESULT STDMETHODCALLTYPE Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) = 0;
  virtual HRESULT STDMETHODCALLTYPE Skip(ULONG celt) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
  virtual HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** ppEnum) = 0;

 protected:
  ~IEnumVARIANT() = default;
};

// ---- Type information ------------------------------------------------------
struct ITypeComp;
// Names without a layout here: pointers to them can be passed on but not followed.
struct ITypeLib;
struct VARDESC;
struct ARRAYDESC;
struct PARAMDESCEX;

// vt tells which union member is meaningful, so it has to be read first although it comes after
// the union.
struct TYPEDESC {
  union {
    TYPEDESC* lptdesc;
    ARRAYDESC* lpadesc;
    HREFTYPE hreftype;
  };
  VARTYPE vt;
};

struct IDLDESC {
  ULONG_PTR dwReserved;
  USHORT wIDLFlags;
};

struct PARAMDESC {
  PARAMDESCEX* pparamdescex;
  USHORT wParamFlags;
};

// Both union members are a pointer-sized field followed by 16-bit flags, so wIDLFlags and
// wParamFlags lie at the same offset.
struct ELEMDESC {
  TYPEDESC tdesc;
  union {
    IDLDESC idldesc;
    PARAMDESC paramdesc;
  };
};

// cFuncs, cVars and cImplTypes bound the indexes for GetFuncDesc, GetVarDesc and
// GetRefTypeOfImplType; valid indexes run from 0 to the count less one.
struct TYPEATTR {
  GUID guid;
  LCID lcid;
  DWORD dwReserved;
  MEMBERID memidConstructor;
  MEMBERID memidDestructor;
  LPOLESTR lpstrSchema;
  ULONG cbSizeInstance;
  TYPEKIND typekind;
  WORD cFuncs;
  WORD cVars;
  WORD cImplTypes;
  WORD cbSizeVft;
  WORD cbAlignment;
  WORD wTypeFlags;
  WORD wMajorVerNum;
  WORD wMinorVerNum;
  TYPEDESC tdescAlias;
  IDLDESC idldescType;
};

// cParams is the length of lprgelemdescParam; the return type is apart, in elemdescFunc. The
// getter and the setter of a property share a memid and differ in invkind. oVft is in bytes: with
// 8-byte pointers, slot 7 is at 56.
struct FUNCDESC {
  MEMBERID memid;
  SCODE* lprgscode;
  ELEMDESC* lprgelemdescParam;
  FUNCKIND funckind;
  INVOKEKIND invkind;
  CALLCONV callconv;
  SHORT cParams;
  SHORT cParamsOpt;
  SHORT oVft;
  SHORT cScodes;
  ELEMDESC elemdescFunc;
  WORD wFuncFlags;
};

struct ITypeInfo : IUnknown {
  // The descriptions from GetTypeAttr, GetFuncDesc and GetVarDesc stay the type information's
  // property. Each goes back through the matching Release method below, not through delete or a
  // free function.
  virtual HRESULT STDMETHODCALLTYPE GetTypeAttr(TYPEATTR** ppTypeAttr) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTypeComp(ITypeComp** ppTComp) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFuncDesc(UINT index, FUNCDESC** ppFuncDesc) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetVarDesc(UINT index, VARDESC** ppVarDesc) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRefTypeOfImplType(UINT index, HREFTYPE* pRefType) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetImplTypeFlags(UINT index, INT* pImplTypeFlags) = 0;
  // Unlike the IDispatch method of the same name, it takes neither riid nor lcid.
  virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) = 0;
  // pvInstance is the object to call, given apart because the type information describes a type
  // and not one object.
  virtual HRESULT STDMETHODCALLTYPE Invoke(PVOID pvInstance, MEMBERID memid, WORD wFlags, DISPPARAMS* pDispParams,
                                           VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString,
                                                     DWORD* pdwHelpContext, BSTR* pBstrHelpFile) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDllEntry(MEMBERID memid, INVOKEKIND invKind, BSTR* pBstrDllName,
                                                BSTR* pBstrName, WORD* pwOrdinal) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRefTypeInfo(HREFTYPE hRefType, ITypeInfo** ppTInfo) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddressOfMember(MEMBERID memid, INVOKEKIND invKind, PVOID* ppv) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, PVOID* ppvObj) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetMops(MEMBERID memid, BSTR* pBstrMops) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetContainingTypeLib(ITypeLib** ppTLib, UINT* pIndex) = 0;
  virtual void STDMETHODCALLTYPE ReleaseTypeAttr(TYPEATTR* pTypeAttr) = 0;
  virtual void STDMETHODCALLTYPE ReleaseFuncDesc(FUNCDESC* pFuncDesc) = 0;
  virtual void STDMETHODCALLTYPE ReleaseVarDesc(VARDESC* pVarDesc) = 0;

 protected:
  ~ITypeInfo() = default;
};

// What CreateDispTypeInfo is given: one entry per member.
struct PARAMDATA {
  OLECHAR* szName;
  VARTYPE vt;
};

// One entry per accessor: a property's get and put share a dispid but differ in wFlags and in
// iMeth, the method's vtable slot. cArgs is the length of ppdata.
struct METHODDATA {
  OLECHAR* szName;
  PARAMDATA* ppdata;
  DISPID dispid;
  UINT iMeth;
  CALLCONV cc;
  UINT cArgs;
  WORD wFlags;
  VARTYPE vtReturn;
};

struct INTERFACEDATA {
  METHODDATA* pmethdata;
  UINT cMembers;
};

// ---- SAFEARRAY ---------------------------------------------------------------
struct SAFEARRAYBOUND {
  // The upper bound is lLbound + cElements - 1: three elements from 1 end at 3. With no elements
  // it lies one below lLbound.
  ULONG cElements;
  LONG lLbound;
};

// rgsabound holds the dimensions last first: rgsabound[0] is the rightmost.
struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  // While this is not zero the array cannot be destroyed, so each lock or access needs its
  // counterpart on error paths too.
  ULONG cLocks;
  // The leftmost index varies fastest. In a zero-based array of 2 by 3, element (1, 2) is number 1
  // + 2 * 2 = 5, at 5 * cbElements bytes.
  PVOID pvData;
  // The first of cDims bounds that lie one after another in memory. sizeof(SAFEARRAY) covers just
  // one, so copying the structure by value loses the others.
  SAFEARRAYBOUND rgsabound[1];
};
typedef SAFEARRAY* LPSAFEARRAY;

#define FADF_AUTO 0x0001
#define FADF_STATIC 0x0002
#define FADF_EMBEDDED 0x0004
#define FADF_FIXEDSIZE 0x0010
#define FADF_RECORD 0x0020
#define FADF_HAVEIID 0x0040
#define FADF_HAVEVARTYPE 0x0080
// This flag and the three after it mark elements that own something, a string, a reference or a
// variant, which must be released with the array.
#define FADF_BSTR 0x0100
#define FADF_UNKNOWN 0x0200
#define FADF_DISPATCH 0x0400
#define FADF_VARIANT 0x0800

// ---- VARIANT -----------------------------------------------------------------
union CY {
  // Lo comes before Hi, which matches int64 on a little-endian machine.
  struct {
    uint32_t Lo;
    int32_t Hi;
  };
  // The amount times 10,000: 12.34 is stored as 123400.
  LONGLONG int64;
};

// vt alone says which union member is live, and nothing checks it. vt and the three reserved words
// take 8 bytes, which puts the data at offset 8.
struct tagVARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    // Spans all eight data bytes. Union members share one address, so ToJson can pass the address
    // of llVal for an integer of any width.
    LONGLONG llVal;
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    CY cyVal;
    DATE date;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    // The pointers from here to byref go with VT_BYREF. They refer to storage owned by someone
    // else, which VariantClear leaves alone.
    BYTE* pbVal;
    SHORT* piVal;
    LONG* plVal;
    LONGLONG* pllVal;
    FLOAT* pfltVal;
    DOUBLE* pdblVal;
    VARIANT_BOOL* pboolVal;
    SCODE* pscode;
    CY* pcyVal;
    DATE* pdate;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    VARIANT* pvarVal;
    SAFEARRAY** pparray;
    PVOID byref;
    CHAR cVal;
    USHORT uiVal;
    ULONG ulVal;
    ULONGLONG ullVal;
    INT intVal;
    UINT uintVal;
    CHAR* pcVal;
    USHORT* puiVal;
    ULONG* pulVal;
    INT* pintVal;
    UINT* puintVal;
  };
};

// These checks stop the build if a changed member or packing option moves the layout that callers
// in other binaries rely on.
static_assert(sizeof(GUID) == 16);
static_assert(sizeof(VARIANT) == 16);
static_assert(offsetof(VARIANT, vt) == 0);
static_assert(offsetof(VARIANT, dblVal) == 8);
static_assert(offsetof(VARIANT, bstrVal) == 8);
static_assert(offsetof(DISPPARAMS, rgvarg) == 0);

// ---- Kernel structures -------------------------------------------------------
struct STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  // Counts only when dwFlags contains STARTF_USESHOWWINDOW.
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
typedef STARTUPINFOA* LPSTARTUPINFOA;

// ---- Operations --------------------------------------------------------------
extern "C" {

// BSTR
BSTR SysAllocString(const OLECHAR* psz);
// ui counts 16-bit units, without the terminator. The text may contain zeros, where SysAllocString
// would stop at the first.
BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui);
BSTR SysAllocStringByteLen(LPCSTR psz, UINT len);
void SysFreeString(BSTR bstrString);
UINT SysStringLen(BSTR pbstr);
// Bytes, where SysStringLen gives characters: 6 and 3 for "abc".
UINT SysStringByteLen(BSTR bstr);

// VARIANT
void VariantInit(VARIANTARG* pvarg);
// Reads vt to decide what to free, so the variant must have been set up by VariantInit or filled
// before; on uninitialized memory it would free a stray pointer.
HRESULT VariantClear(VARIANTARG* pvarg);
HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc);
// The destination's old content is cleared, so it too must be initialized first, as ToJson does
// with its local variant.
HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt);

// SAFEARRAY
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
HRESULT SafeArrayDestroy(SAFEARRAY* psa);
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);
UINT SafeArrayGetDim(SAFEARRAY* psa);
UINT SafeArrayGetElemsize(SAFEARRAY* psa);
// nDim counts from 1 at the leftmost dimension, the reverse of rgsabound: in two dimensions, nDim
// 1 is rgsabound[1].
HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt);
HRESULT SafeArrayLock(SAFEARRAY* psa);
HRESULT SafeArrayUnlock(SAFEARRAY* psa);
// Locks the array as well as giving the pointer, which is good until the matching
// SafeArrayUnaccessData.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData);
// pv receives a copy, so a string or reference read this way is the caller's to release.
HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);

// Code pages
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
                        int cchWideChar);

// COM
HRESULT CoInitialize(LPVOID pvReserved);
// Pairs with each CoInitialize that succeeded, including one that returned S_FALSE because the
// thread was already initialized.
void CoUninitialize();
HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid);
HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv);
HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved, REFIID riid, LPVOID* ppv);
HRESULT CoRegisterClassObject(REFCLSID rclsid, IUnknown* pUnk, DWORD dwClsContext, DWORD flags,
                              LPDWORD lpdwRegister);
HRESULT CoRevokeClassObject(DWORD dwRegister);
// The number put in pdwRegister is the only key to RevokeActiveObject, so it has to be kept as
// long as the registration lasts.
HRESULT RegisterActiveObject(IUnknown* punk, REFCLSID rclsid, DWORD dwFlags, DWORD* pdwRegister);
HRESULT RevokeActiveObject(DWORD dwRegister, void* pvReserved);
// On success the caller owns a reference and must release it.
HRESULT GetActiveObject(REFCLSID rclsid, void* pvReserved, IUnknown** ppunk);

// Type information
HRESULT CreateDispTypeInfo(INTERFACEDATA* pidata, LCID lcid, ITypeInfo** pptinfo);

// Kernel
DWORD GetLastError();
void SetLastError(DWORD dwErrCode);
LPSTR GetCommandLineA();
void GetStartupInfoA(LPSTARTUPINFOA lpStartupInfo);
HMODULE GetModuleHandleA(LPCSTR lpModuleName);
DWORD TlsAlloc();
LPVOID TlsGetValue(DWORD dwTlsIndex);
BOOL TlsSetValue(DWORD dwTlsIndex, LPVOID lpTlsValue);
BOOL TlsFree(DWORD dwTlsIndex);
HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
// Returns null on success and the handle itself on failure, the reverse of GlobalAlloc.
HGLOBAL GlobalFree(HGLOBAL hMem);
[[noreturn]] void ExitProcess(UINT uExitCode);

}  // extern "C"

#endif  // !_WIN32
