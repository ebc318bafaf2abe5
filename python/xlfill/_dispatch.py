"""The Python face of one IDispatch: attributes, calls, indexing, len, iteration."""

import sys

from . import _xlfill
from ._member_use import called_at_once

_GET = _xlfill.DISPATCH_PROPERTYGET
_CALL = _xlfill.DISPATCH_METHOD | _xlfill.DISPATCH_PROPERTYGET
_PUT = _xlfill.DISPATCH_PROPERTYPUT
_VALUE = _xlfill.DISPID_VALUE
_UNKNOWN_NAME = -2147352570  # DISP_E_UNKNOWNNAME
_INVOKE_FUNC = 1
_INVOKE_PROPERTYGET = 2
_NOT_READ = object()  # the type information is read when first needed
_OBJECT = _xlfill.Object
# The named parts of a call without named arguments, and of a put; shared,
# as nothing changes them.
_NO_IDS = ()
_NO_VALUES = []
_PUT_IDS = (_xlfill.DISPID_PROPERTYPUT,)


def _wrap(value):
    return CDispatch(value) if type(value) is _OBJECT else value


class _Method:
    """A member named in a call: ``wb.SaveAs("r.xls", FileFormat=56)``."""

    __slots__ = ("_owner", "_name", "_dispid")

    def __init__(self, owner, name, dispid):
        self._owner = owner
        self._name = name
        self._dispid = dispid

    def __call__(self, *args, **kwargs):
        if kwargs:
            return self._owner._invoke(self._name, _CALL, args, kwargs)
        return _wrap(self._owner._oleobj_.invoke(self._dispid, _CALL, args, _NO_IDS, _NO_VALUES))

    def __repr__(self):
        return "<method %s of %r>" % (self._name, self._owner)


_CALLABLE_KINDS = {}


def _callable_value(value, method):
    """The value as an instance of a subclass of its type whose call is
    ``method``'s; the value itself for a type that has no subclasses (bool,
    None) or that cannot be made from an instance of it (dates, decimals)."""
    base = type(value)
    kind = _CALLABLE_KINDS.get(base)
    if kind is None:
        if base not in (str, int, float, tuple, CDispatch):
            return value
        kind = type(base.__name__, (base,), {"__call__": lambda self, *args, **kwargs: self._method_(*args, **kwargs)})
        _CALLABLE_KINDS[base] = kind
    if base is CDispatch:
        made = kind(value._oleobj_)
    else:
        made = kind(value)
    object.__setattr__(made, "_method_", method)
    return made


class CDispatch:
    """An automation object. ``obj.Name`` reads a property, ``obj.Name = v``
    sets it, ``obj.Name(args, Key=v)`` calls a member, ``obj(args)`` and
    ``obj[args]`` reach the default member.

    A member the type information lists is called by the DISPID it gives
    there, kept once a type (see _xlfill.Object.members), so a new object of
    a known type costs no lookup of its names; other names are asked of the
    object (GetIDsOfNames) once an object."""

    __slots__ = ("_oleobj_", "_ids_", "_methods_", "_members_", "__weakref__")

    def __init__(self, oleobj):
        object.__setattr__(self, "_oleobj_", oleobj)
        object.__setattr__(self, "_ids_", {})
        object.__setattr__(self, "_methods_", set())
        object.__setattr__(self, "_members_", _NOT_READ)

    def _FlagAsMethod(self, *names):
        """Names read as ``obj.Name`` that stand for methods, to be called later."""
        self._methods_.update(name.lower() for name in names)

    def _ids_of(self, name, keywords=()):
        key = (name.lower(), *map(str.lower, keywords))
        ids = self._ids_.get(key)
        if ids is None:
            try:
                ids = self._oleobj_.ids_of_names([name, *keywords])
            except _xlfill.com_error as error:
                # A member the object lacks is a missing attribute, as in win32com.
                if error.hresult == _UNKNOWN_NAME and not keywords:
                    raise AttributeError("%r has no member %r" % (self, name)) from None
                raise
            self._ids_[key] = ids
        return ids

    def _member(self, name):
        """What the type information says of ``name``; None when it has no
        such member or the object has no type information."""
        members = self._members()
        return members.get(name.lower()) if members is not None else None

    def _members(self):
        """The members the type information lists (see _xlfill.Object.members)."""
        if self._members_ is _NOT_READ:
            object.__setattr__(self, "_members_", self._oleobj_.members())
        return self._members_

    def _dispid_of(self, name, member):
        if member is not None and member[4] is not None:
            return member[4]
        return self._ids_of(name)[0]

    def _invoke(self, name, flags, args, kwargs):
        ids = self._ids_of(name, kwargs.keys())
        return _wrap(self._oleobj_.invoke(ids[0], flags, args, ids[1:], list(kwargs.values())))

    def __getattr__(self, name):
        if name.startswith("__") and name.endswith("__"):
            raise AttributeError(name)
        member = self._member(name)
        dispid = self._dispid_of(name, member)  # an unknown name fails here, as an attribute
        # Whether ``obj.name`` gives something to call rather than a value:
        # a method, or a property that needs arguments, as the type
        # information says. A property the caller calls at once
        # (``ws.Cells(1, 2)``) is one call with those arguments too, which
        # the object hands on to the default member of what the property
        # gives, as the application does.
        if (
            (member is not None and (member[1] & _INVOKE_FUNC or (member[1] & _INVOKE_PROPERTYGET and member[2] > 0)))
            or (self._methods_ and name.lower() in self._methods_)
            or called_at_once(sys._getframe(1))
        ):
            return _Method(self, name, dispid)
        value = _wrap(self._oleobj_.invoke(dispid, _CALL, (), _NO_IDS, _NO_VALUES))
        if member is not None and member[3] > 0:
            # A property whose arguments may all be left out, read where the
            # interpreter does not show that it is called at once (pytest's
            # rewritten asserts, ``f = rng.Address; f(False)``): its value,
            # which a call hands back to the property with the arguments.
            return _callable_value(value, _Method(self, name, dispid))
        return value

    def __dir__(self):
        members = self._members()
        own = set(object.__dir__(self))
        return sorted(own if members is None else own | {member[0] for member in members.values()})

    def __setattr__(self, name, value):
        dispid = self._dispid_of(name, self._member(name))
        self._oleobj_.invoke(dispid, _PUT, (), _PUT_IDS, [value])

    def __call__(self, *args, **kwargs):
        if kwargs:
            ids = self._ids_of("_Default", kwargs.keys())[1:]
            return _wrap(self._oleobj_.invoke(_VALUE, _CALL, args, ids, list(kwargs.values())))
        return _wrap(self._oleobj_.invoke(_VALUE, _CALL, args, _NO_IDS, _NO_VALUES))

    def __getitem__(self, key):
        args = key if isinstance(key, tuple) else (key,)
        return _wrap(self._oleobj_.invoke(_VALUE, _CALL, args, _NO_IDS, _NO_VALUES))

    def __setitem__(self, key, value):
        args = key if isinstance(key, tuple) else (key,)
        self._oleobj_.invoke(_VALUE, _PUT, args, _PUT_IDS, [value])

    def __len__(self):
        return self._invoke("Count", _GET, (), {})

    def __bool__(self):
        # An object is true, whatever its Count.
        return True

    def __iter__(self):
        # The collection's own enumerator (_NewEnum), asked at once, so that
        # iter() of an object that has none fails there.
        return map(_wrap, self._oleobj_.enumerate())

    def __eq__(self, other):
        if not isinstance(other, CDispatch):
            return NotImplemented
        return self._oleobj_.same_object(other._oleobj_)

    def __hash__(self):
        return id(type(self))

    def __repr__(self):
        return "<xlfill.CDispatch object at 0x%x>" % id(self)
