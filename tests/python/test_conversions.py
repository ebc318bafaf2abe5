"""Python values through VARIANTs and back, exactly, against a server that
echoes what it gets; and the references a script drops are released."""

import datetime
import decimal
import os

import pytest

import xlfill

ECHO, NEW_CHILD, LIVE_OBJECTS, FAIL, MISMATCH = 1, 2, 3, 4, 5
CALL = 1 | 2  # DISPATCH_METHOD | DISPATCH_PROPERTYGET


@pytest.fixture(scope="module")
def server(tmp_path_factory):
    registry = tmp_path_factory.mktemp("registry") / "com_classes.txt"
    registry.write_text("{6A1F3C2E-9B4D-4E8A-A1C7-2F5D8E9B0C13} XlfillTest.Server local %s\n"
                        % os.environ["XLFILL_TEST_SERVER"])
    with pytest.MonkeyPatch.context() as patch:
        patch.setenv("XLFILL_COM_CLASSES", str(registry))
        yield xlfill.Dispatch("XlfillTest.Server")


def call(server, dispid, *args):
    return xlfill._dispatch._wrap(server._oleobj_.invoke(dispid, CALL, args, [], []))


ROUND_TRIPS = [
    None,
    True,
    False,
    0,
    2**31 - 1,
    -(2**31),
    2**31,  # VT_I8 from here
    -(2**63),
    2**63 - 1,
    1.5,
    -0.0,
    float("inf"),
    "",
    "zero\0inside",
    "astral 😀 and lone \udc80 surrogate",
    datetime.datetime(2026, 12, 20, 10, 30, 15, 250000),  # to the millisecond
    datetime.datetime(1899, 12, 30),
    datetime.datetime(1899, 12, 29, 6, 0),
    datetime.datetime(1, 1, 1),
    datetime.datetime(9999, 12, 31, 23, 59, 59),
    decimal.Decimal("0.0001"),
    decimal.Decimal("-922337203685477.5808"),
    decimal.Decimal("922337203685477.5807"),
]


def test_values_cross_both_ways_unchanged(server):
    for value in ROUND_TRIPS:
        back = call(server, ECHO, value)
        assert (type(back), back) == (type(value), value), repr(value)


ARRAYS = [
    ((1, 2, 3), (1, 2, 3)),
    ([1, "two", None], (1, "two", None)),
    ((), ()),
    (((1, 2, 3), (4, 5, 6)), ((1, 2, 3), (4, 5, 6))),
    ([[True], [2.5]], ((True,), (2.5,))),
    # An element that is itself an array stays one.
    ((((1, 2), 3),), ((((1, 2), 3),))),
]


@pytest.mark.parametrize("sent, back", ARRAYS)
def test_sequences_cross_as_arrays(server, sent, back):
    assert call(server, ECHO, sent) == back


def test_currency_rounds_to_four_places_half_to_even(server):
    assert call(server, ECHO, decimal.Decimal("1.00005")) == decimal.Decimal("1.0000")
    assert call(server, ECHO, decimal.Decimal("1.00015")) == decimal.Decimal("1.0002")


@pytest.mark.parametrize("value, error", [
    (2**63, OverflowError),
    (-(2**63) - 1, OverflowError),
    (decimal.Decimal("922337203685477.5808"), OverflowError),
    (decimal.Decimal("NaN"), ValueError),
    (((1, 2), (3,)), ValueError),  # rows of different lengths
    (((1, object()),), TypeError),  # an element without a VARIANT form
    (object(), TypeError),
    (b"bytes", TypeError),
])
def test_values_without_a_variant_form_are_refused_before_sending(server, value, error):
    before = call(server, LIVE_OBJECTS)
    child = call(server, NEW_CHILD)
    with pytest.raises(error):
        server._oleobj_.invoke(ECHO, CALL, (child, value), [], [])
    del child  # the object converted before the failure is released with it
    assert call(server, LIVE_OBJECTS) == before


def test_dates_are_read_to_the_millisecond(server):
    assert call(server, ECHO, datetime.datetime(2026, 12, 20, 10, 30, 15, 123456)) == \
        datetime.datetime(2026, 12, 20, 10, 30, 15, 123000)
    assert call(server, ECHO, datetime.datetime(2026, 12, 20, 23, 59, 59, 999900)) == datetime.datetime(2026, 12, 21)


def test_objects_cross_as_dispatch(server):
    child = call(server, NEW_CHILD)
    assert isinstance(child, xlfill.CDispatch)
    echoed = call(server, ECHO, child)
    assert isinstance(echoed, xlfill.CDispatch)
    assert call(echoed, LIVE_OBJECTS) == call(server, LIVE_OBJECTS)


def test_dropped_objects_are_released(server):
    before = call(server, LIVE_OBJECTS)
    kept = [call(server, NEW_CHILD) for _ in range(3)]
    assert call(server, LIVE_OBJECTS) == before + 3
    for _ in range(10_000):
        call(server, ECHO, call(server, NEW_CHILD))
    assert call(server, LIVE_OBJECTS) == before + 3
    del kept
    assert call(server, LIVE_OBJECTS) == before


def test_exception_fields(server):
    with pytest.raises(xlfill.com_error) as caught:
        call(server, FAIL)
    error = caught.value
    assert error.hresult == -2147352567  # DISP_E_EXCEPTION
    assert error.strerror == "Exception occurred."
    assert error.excepinfo == (1001, "TestServer", "It failed on purpose", "help.txt", 77, 0x80041234 - 2**32)
    assert error.args == (error.hresult, error.strerror, error.excepinfo, None)


def test_named_arguments_come_first(server):
    # The server answers cArgs * 1000 + cNamedArgs * 100 + the first named DISPID.
    assert server._oleobj_.invoke(8, CALL, (1, 2), [5], ["x"]) == 3105


def test_argument_in_error(server):
    with pytest.raises(xlfill.com_error) as caught:
        call(server, MISMATCH, 1, 2)
    assert caught.value.hresult == -2147352571  # DISP_E_TYPEMISMATCH
    assert caught.value.excepinfo is None
    assert caught.value.argerror == 1
