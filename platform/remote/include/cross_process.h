// COM across processes: what the platform's COM functions and the server
// executable call to reach objects of other processes and to offer their own.
//
// Everything here belongs to the calling thread's apartment: its event loop,
// its connections and its proxies live from the first use until
// EndApartment (CoUninitialize).
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform.h"

namespace xlfill::remote {

// The bound of one call to another process. A call that is not answered
// within it fails with RPC_E_TIMEOUT, and the connection counts as broken
// from then on: every later call through it fails at once with
// RPC_E_DISCONNECTED, so a hung server never holds its client for more than
// one bound.
inline constexpr std::chrono::milliseconds kDefaultCallBound{10'000};
void SetCallBound(std::chrono::milliseconds bound);

// The bound within which a started local server must publish its class.
inline constexpr std::chrono::milliseconds kActivationBound{10'000};

// --- Offering objects (the serving side) ------------------------------------

// Publishes a class object for activation by other processes (what
// CoRegisterClassObject with CLSCTX_LOCAL_SERVER does). Takes a reference.
HRESULT PublishClassObject(REFCLSID clsid, IUnknown* classObject, DWORD* cookie);

// Publishes the running instance of a class (what RegisterActiveObject does).
HRESULT PublishActiveObject(REFCLSID clsid, IUnknown* object, DWORD* cookie);

// Withdraws what a cookie published; E_INVALIDARG for a cookie it never gave.
HRESULT Withdraw(DWORD cookie);

// Whether a cookie came from this layer.
bool IsPublishedCookie(DWORD cookie);

// Serves calls on the apartment's socket until `finished` says so; it is
// asked again after every event, so a call that ends the server's life ends
// the wait promptly.
void ServeUntil(const std::function<bool()>& finished);

// --- Reaching objects of other processes (the client side) -----------------

// The running instance another process published for the class, as a proxy
// with one reference; MK_E_UNAVAILABLE when none is running.
HRESULT FindActiveObject(REFCLSID clsid, IUnknown** object);

// A new instance from the local server of the class: a server that already
// published the class, or else the executable, started with "-Embedding" and
// given kActivationBound to publish it.
HRESULT CreateLocalInstance(REFCLSID clsid, const std::string& executable, REFIID iid, void** object);

// Ends the apartment's life across processes: every proxy is disconnected
// (its calls fail with RPC_E_DISCONNECTED from now on), every connection is
// closed so the servers drop what this side held, and what this apartment
// published is withdrawn.
void EndApartment();

}  // namespace xlfill::remote
