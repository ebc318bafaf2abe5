# Calls across processes: Cap'n Proto RPC over Unix-domain sockets. Included
# at the end of platform/CMakeLists.txt; it fills the seams of the `platform`
# target in place of src/remote_stubs.cpp.
find_package(CapnProto REQUIRED)

set(CAPNPC_SRC_PREFIX ${CMAKE_CURRENT_LIST_DIR})
set(CAPNPC_OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/remote)
file(MAKE_DIRECTORY ${CAPNPC_OUTPUT_DIR})
capnp_generate_cpp(dispatch_sources dispatch_headers ${CMAKE_CURRENT_LIST_DIR}/dispatch.capnp)

get_target_property(platform_sources platform SOURCES)
list(REMOVE_ITEM platform_sources src/remote_stubs.cpp)
set_target_properties(platform PROPERTIES SOURCES "${platform_sources}")

target_sources(platform PRIVATE
  ${dispatch_sources}
  ${CMAKE_CURRENT_LIST_DIR}/dispatch_proxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/local_activation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/object_server.cpp
  ${CMAKE_CURRENT_LIST_DIR}/object_stub.cpp
  ${CMAKE_CURRENT_LIST_DIR}/remote_apartment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/running_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/variant_wire.cpp
)
# cross_process.h is the layer's own interface for the server executable and
# the tests; the generated schema stays inside.
target_include_directories(platform PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_include_directories(platform PRIVATE ${CAPNPC_OUTPUT_DIR} ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(platform PUBLIC CapnProto::capnp-rpc CapnProto::kj-async)
