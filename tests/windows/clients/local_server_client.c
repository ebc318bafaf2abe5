/* A small C client of the spreadsheet server's local server, as C++ clients
 * of the application reach it: CoCreateInstance with CLSCTX_LOCAL_SERVER
 * only, GetActiveObject for the running instance, and late-bound calls by
 * name. Each check prints "ok - ..." or "FAIL - ..."; the last line is the
 * verdict, "PASS" or "FAIL".
 *
 * Usage: local_server_client <scenario>
 *   create       a new instance in a process of its own, which is also the
 *                running instance until Quit
 *   release      a new instance, released without Quit
 *   abandon      a new instance told to Quit by a client that then ends
 *                without releasing what it holds
 *   attach       the running instance: its workbooks are seen and added to
 *   quit         the running instance is told to Quit, and is then no longer
 *                the running instance
 *   none         no running instance
 *   wait         a running instance appears within 30 s
 *   unregistered CLSCTX_LOCAL_SERVER finds no local server
 */
#define COBJMACROS
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#include <stdio.h>
#include <string.h>

static const CLSID kApplication = {0x00024500, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static int failures;

static void check(int passed, const char* what, HRESULT hr) {
  if (passed)
    printf("ok - %s\n", what);
  else
    printf("FAIL - %s (HRESULT 0x%08lX)\n", what, (unsigned long)hr);
  if (!passed) ++failures;
}

/* Invokes the named member with no arguments (or one value to put); the
 * result lands in *result when it is not null. */
static HRESULT call(IDispatch* object, const wchar_t* name, WORD kind, VARIANT* value, VARIANT* result) {
  LPOLESTR names[1] = {(LPOLESTR)name};
  DISPID member = DISPID_UNKNOWN;
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params = {value, value != NULL && kind == DISPATCH_PROPERTYPUT ? &put : NULL, value != NULL,
                       value != NULL && kind == DISPATCH_PROPERTYPUT};
  HRESULT hr = IDispatch_GetIDsOfNames(object, &IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member);
  if (FAILED(hr)) return hr;
  if (result != NULL) VariantInit(result);
  return IDispatch_Invoke(object, member, &IID_NULL, LOCALE_USER_DEFAULT, kind, &params, result, NULL, NULL);
}

/* An object property of `object`, or null. */
static IDispatch* get_object(IDispatch* object, const wchar_t* name) {
  VARIANT result;
  if (FAILED(call(object, name, DISPATCH_PROPERTYGET, NULL, &result))) return NULL;
  if (V_VT(&result) == VT_DISPATCH) return V_DISPATCH(&result);
  VariantClear(&result);
  return NULL;
}

static long workbook_count(IDispatch* application) {
  long count = -1;
  IDispatch* workbooks = get_object(application, L"Workbooks");
  VARIANT result;
  if (workbooks != NULL && SUCCEEDED(call(workbooks, L"Count", DISPATCH_PROPERTYGET, NULL, &result)) &&
      SUCCEEDED(VariantChangeType(&result, &result, 0, VT_I4)))
    count = V_I4(&result);
  if (workbooks != NULL) IDispatch_Release(workbooks);
  return count;
}

static HRESULT add_workbook(IDispatch* application) {
  VARIANT result;
  IDispatch* workbooks = get_object(application, L"Workbooks");
  HRESULT hr = workbooks != NULL ? call(workbooks, L"Add", DISPATCH_METHOD, NULL, &result) : E_FAIL;
  if (SUCCEEDED(hr)) VariantClear(&result);
  if (workbooks != NULL) IDispatch_Release(workbooks);
  return hr;
}

/* The identity of an object: its IUnknown, compared by address. */
static IUnknown* identity(IUnknown* object) {
  IUnknown* unknown = NULL;
  if (object != NULL) IUnknown_QueryInterface(object, &IID_IUnknown, (void**)&unknown);
  if (unknown != NULL) IUnknown_Release(unknown);
  return unknown;
}

static HRESULT running_instance(IDispatch** application) {
  IUnknown* running = NULL;
  HRESULT hr = GetActiveObject(&kApplication, NULL, &running);
  *application = NULL;
  if (FAILED(hr)) return hr;
  hr = IUnknown_QueryInterface(running, &IID_IDispatch, (void**)application);
  IUnknown_Release(running);
  return hr;
}

static void scenario_create(void) {
  IDispatch* application = NULL;
  IDispatch* running = NULL;
  IClientSecurity* security = NULL;
  HRESULT hr = CoCreateInstance(&kApplication, NULL, CLSCTX_LOCAL_SERVER, &IID_IDispatch, (void**)&application);
  check(hr == S_OK && application != NULL, "CoCreateInstance with CLSCTX_LOCAL_SERVER gives the Application", hr);
  if (application == NULL) return;
  /* Only a proxy to another process offers the security of its channel. */
  hr = IDispatch_QueryInterface(application, &IID_IClientSecurity, (void**)&security);
  check(hr == S_OK, "the Application is a proxy to another process", hr);
  if (security != NULL) IClientSecurity_Release(security);
  check(workbook_count(application) == 0, "a new instance has no workbook", S_OK);
  hr = add_workbook(application);
  check(hr == S_OK, "Workbooks.Add crosses the process boundary", hr);
  check(workbook_count(application) == 1, "the workbook is counted", S_OK);

  hr = running_instance(&running);
  check(hr == S_OK && identity((IUnknown*)running) == identity((IUnknown*)application),
        "GetActiveObject gives the instance COM started", hr);
  if (running != NULL) IDispatch_Release(running);

  hr = call(application, L"Quit", DISPATCH_METHOD, NULL, NULL);
  check(hr == S_OK, "Quit", hr);
  hr = running_instance(&running);
  check(hr == MK_E_UNAVAILABLE, "after Quit the instance is no longer the running one", hr);
  if (running != NULL) IDispatch_Release(running);
  IDispatch_Release(application);
}

static void scenario_attach(void) {
  IDispatch* application = NULL;
  IDispatch* again = NULL;
  long before;
  HRESULT hr = running_instance(&application);
  check(hr == S_OK && application != NULL, "GetActiveObject attaches to the running instance", hr);
  if (application == NULL) return;
  before = workbook_count(application);
  check(before >= 0, "its workbooks are counted", S_OK);
  hr = add_workbook(application);
  check(hr == S_OK, "Workbooks.Add", hr);
  hr = running_instance(&again);
  check(hr == S_OK && workbook_count(again) == before + 1, "a second attachment sees the added workbook", hr);
  if (again != NULL) IDispatch_Release(again);
  IDispatch_Release(application);
}

static void scenario_none(void) {
  IDispatch* application = NULL;
  HRESULT hr = running_instance(&application);
  check(hr == MK_E_UNAVAILABLE, "GetActiveObject finds no running instance", hr);
  if (application != NULL) IDispatch_Release(application);
}

static void scenario_unregistered(void) {
  IDispatch* application = NULL;
  HRESULT hr = CoCreateInstance(&kApplication, NULL, CLSCTX_LOCAL_SERVER, &IID_IDispatch, (void**)&application);
  check(hr == REGDB_E_CLASSNOTREG && application == NULL, "CLSCTX_LOCAL_SERVER finds no local server", hr);
  if (application != NULL) IDispatch_Release(application);
}

static void scenario_release(void) {
  IDispatch* application = NULL;
  HRESULT hr = CoCreateInstance(&kApplication, NULL, CLSCTX_LOCAL_SERVER, &IID_IDispatch, (void**)&application);
  check(hr == S_OK && application != NULL, "CoCreateInstance with CLSCTX_LOCAL_SERVER gives the Application", hr);
  if (application == NULL) return;
  hr = add_workbook(application);
  check(hr == S_OK, "Workbooks.Add", hr);
  IDispatch_Release(application); /* no Quit: the last reference is what ends the server */
}

static void scenario_abandon(void) {
  IDispatch* application = NULL;
  IDispatch* workbooks;
  HRESULT hr = CoCreateInstance(&kApplication, NULL, CLSCTX_LOCAL_SERVER, &IID_IDispatch, (void**)&application);
  check(hr == S_OK && application != NULL, "CoCreateInstance with CLSCTX_LOCAL_SERVER gives the Application", hr);
  if (application == NULL) return;
  workbooks = get_object(application, L"Workbooks");
  check(workbooks != NULL, "Workbooks", S_OK);
  hr = call(application, L"Quit", DISPATCH_METHOD, NULL, NULL);
  check(hr == S_OK, "Quit", hr);
  printf("%s\n", failures == 0 ? "PASS" : "FAIL");
  fflush(stdout);
  /* Gone without releasing the Application, Workbooks or the apartment. */
  ExitProcess(0);
}

static void scenario_quit(void) {
  IDispatch* application = NULL;
  HRESULT hr = running_instance(&application);
  check(hr == S_OK && application != NULL, "GetActiveObject attaches to the running instance", hr);
  if (application == NULL) return;
  hr = call(application, L"Quit", DISPATCH_METHOD, NULL, NULL);
  check(hr == S_OK, "Quit", hr);
  IDispatch_Release(application);
  scenario_none();
}

static void scenario_wait(void) {
  IUnknown* running = NULL;
  HRESULT hr = MK_E_UNAVAILABLE;
  int tenths;
  for (tenths = 0; tenths < 300 && FAILED(hr); ++tenths) {
    hr = GetActiveObject(&kApplication, NULL, &running);
    if (FAILED(hr)) Sleep(100);
  }
  check(hr == S_OK, "a running instance appears within 30 s", hr);
  if (running != NULL) IUnknown_Release(running);
}

int main(int argc, char** argv) {
  static const struct {
    const char* name;
    void (*run)(void);
  } scenarios[] = {
      {"create", scenario_create},     {"release", scenario_release}, {"abandon", scenario_abandon},
      {"attach", scenario_attach},
      {"quit", scenario_quit},         {"none", scenario_none},       {"wait", scenario_wait},
      {"unregistered", scenario_unregistered},
  };
  const char* wanted = argc == 2 ? argv[1] : "";
  int status = 2;
  size_t i;
  if (FAILED(CoInitialize(NULL))) return 1;
  for (i = 0; i < sizeof scenarios / sizeof scenarios[0]; ++i) {
    if (strcmp(wanted, scenarios[i].name) != 0) continue;
    scenarios[i].run();
    printf("%s\n", failures == 0 ? "PASS" : "FAIL");
    status = 0;
  }
  if (status == 2) fprintf(stderr, "usage: local_server_client create|release|abandon|attach|quit|none|wait|unregistered\n");
  CoUninitialize();
  return status;
}
