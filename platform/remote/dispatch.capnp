# The wire format of calls between processes: an interface pointer that
# leaves its process becomes an `Object` capability; the values it is called
# with cross as `Variant`s. Nothing else is ever serialised.
@0xd3a8f2b0d2f5e3e7;

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("remote::wire");

struct Guid {
  # The 16 bytes of a GUID as it lies in memory on the sending host.
  bytes @0 :Data;
}

struct Bstr {
  # A BSTR as the UTF-16 code units it holds, with its exact length: a null
  # BSTR and an empty one differ, and embedded zero units survive.
  union {
    null @0 :Void;
    units @1 :List(UInt16);
  }
}

struct Variant {
  # One VARIANT by value. VT_DISPATCH and VT_UNKNOWN carry the object as a
  # capability (a null capability for a null pointer).
  union {
    empty @0 :Void;
    null @1 :Void;
    i2 @2 :Int16;
    i4 @3 :Int32;
    r4 @4 :Float32;
    r8 @5 :Float64;
    cy @6 :Int64;
    date @7 :Float64;
    bstr @8 :Bstr;
    dispatch @9 :Object;
    error @10 :Int32;
    bool @11 :Bool;
    unknown @12 :Object;
    i1 @13 :Int8;
    ui1 @14 :UInt8;
    ui2 @15 :UInt16;
    ui4 @16 :UInt32;
    i8 @17 :Int64;
    ui8 @18 :UInt64;
    int @19 :Int32;
    uint @20 :UInt32;
    array @21 :SafeArray;
    typedDispatch @22 :TypedObject;
    # VT_DISPATCH with the object's type and its number for direct calls,
    # so that the receiving side knows them without asking; `dispatch`
    # where the sender tells neither.
  }
}

struct TypedObject {
  object @0 :Object;
  type @1 :UInt64;  # as in `Object.typeInfo`, 0 when not told
  directTarget @2 :UInt64;  # as in `InvokeAnswer.directTarget`
}

struct SafeArray {
  # A SAFEARRAY by value: its element type, its dimensions leftmost first,
  # and its elements in memory order (the first dimension fastest), each a
  # Variant of the element type (any type for VT_VARIANT elements).
  type @0 :UInt16;
  bounds @1 :List(Bound);
  elements @2 :List(Variant);

  struct Bound {
    count @0 :UInt32;
    lower @1 :Int32;
  }
}

struct ExcepInfo {
  # EXCEPINFO as filled by the object (deferred fill-in already done).
  code @0 :UInt16;
  source @1 :Bstr;
  description @2 :Bstr;
  helpFile @3 :Bstr;
  helpContext @4 :UInt32;
  scode @5 :Int32;
}

struct RefArg {
  # An argument passed by reference: `index` in `args`, which holds the value
  # it points at; `variant` when it points at a VARIANT (VT_BYREF|VT_VARIANT)
  # rather than at a value of the type `args` holds.
  index @0 :UInt32;
  variant @1 :Bool;
}

struct TypeDescription {
  # An object's type information as its ITypeInfo gives it: the type's own
  # name and one entry a function (FUNCDESC with its names).
  name @0 :Bstr;
  functions @1 :List(Function);

  struct Function {
    id @0 :Int32;
    kind @1 :UInt16;          # INVOKEKIND
    callingConvention @2 :UInt16;
    vtableOffset @3 :Int16;
    result @4 :UInt16;        # VARTYPE
    name @5 :Bstr;
    parameters @6 :List(Parameter);
  }

  struct Parameter {
    name @0 :Bstr;            # null where the type information names none
    type @1 :UInt16;          # VARTYPE
    flags @2 :UInt16;         # PARAMFLAG_*
  }
}

struct InvokeCall {
  # IDispatch::Invoke's arguments. `args` are in DISPPARAMS order (last
  # argument first).
  dispid @0 :Int32;
  lcid @1 :UInt32;
  kind @2 :UInt16;
  args @3 :List(Variant);
  namedDispids @4 :List(Int32);
  wantResult @5 :Bool;
  refArgs @6 :List(RefArg);
}

struct InvokeAnswer {
  # What IDispatch::Invoke gave: `result` is present only when `wantResult`;
  # `excepInfo` only for DISP_E_EXCEPTION; `argErr` only for
  # DISP_E_TYPEMISMATCH and DISP_E_PARAMNOTFOUND. `refValues` are what the
  # arguments of `refArgs` point at after the call, in the same order, for
  # the caller to take over.
  hresult @0 :Int32;
  result @1 :Variant;
  excepInfo @2 :ExcepInfo;
  argErr @3 :UInt32;
  refValues @4 :List(Variant);
  directTarget @5 :UInt64;
  # The number by which the object takes direct calls on this connection
  # (see `Caller`); 0 where it takes none.
}

interface Object {
  # One object of another process. Dropping the capability releases the one
  # reference its process holds for this side.

  queryInterface @0 (iid :Guid) -> (hresult :Int32);
  # Whether the object gives the interface; the reference QueryInterface
  # handed out is released at once on the object's side.

  invoke @1 InvokeCall -> InvokeAnswer;
  # IDispatch::Invoke.

  getIdsOfNames @2 (names :List(Bstr), lcid :UInt32)
                -> (hresult :Int32, dispids :List(Int32), type :UInt64);
  # `type` is the object's type, as in `typeInfo`.

  enumNext @3 (count :UInt32) -> (hresult :Int32, items :List(Variant));
  # IEnumVARIANT::Next; `items` are those fetched. The object side may give
  # fewer than asked with S_OK, and the caller asks again for the rest.
  enumSkip @4 (count :UInt32) -> (hresult :Int32);
  enumReset @5 () -> (hresult :Int32);
  enumClone @6 () -> (hresult :Int32, clone :Object);
  # IEnumVARIANT::Skip, Reset and Clone.

  typeInfo @7 () -> (hresult :Int32, type :UInt64, description :TypeDescription);
  # The object's type information (IDispatch::GetTypeInfo of index 0), with
  # S_OK and no description for an object that has none. Objects of one
  # process that give the same ITypeInfo share a type: a number unique on
  # the machine (the process's random half, the type's own number), 0 when
  # not told. Objects of one type answer names alike, so a receiving side
  # keeps one description and one set of name answers a type, whichever
  # connection the objects come through.
}

interface ObjectServer {
  # What a serving process offers on its socket.

  getClassObject @0 (clsid :Guid) -> (hresult :Int32, classObject :Object);
  # The class object registered for local activation.

  createInstance @1 (clsid :Guid, iid :Guid) -> (hresult :Int32, object :Object);
  # IClassFactory::CreateInstance on that class object, in one round trip.

  getActiveObject @2 (clsid :Guid) -> (hresult :Int32, object :Object);
  # The object registered as the running instance of the class.
}

interface Caller {
  # What a client offers its server on a connection. A call that the client
  # sends direct (an `InvokeCall` outside the RPC protocol, to an object's
  # `directTarget`, in the stream between two messages) is answered direct
  # too, with an `InvokeAnswer`; an answer that holds objects needs the
  # protocol's capabilities and comes as this call instead.

  answer @0 (answer :InvokeAnswer) -> ();
}
