// What both network backends share (libcurl's on the desktop, the browser's fetch in the
// page): the callbacks by request id, run through the loop only while the request is still
// wanted, and the checks a request passes before it may start.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/net.h"

namespace kavra::engine::net_requests {

// A new id with its callback; a failure is logged with the host of its address.
std::uint64_t add(NetCallback on_done, std::string host = {});
// Forgets a callback: true when the request was still wanted.
bool forget(std::uint64_t id);
bool wanted(std::uint64_t id);
// Every wanted request, forgotten.
std::vector<std::uint64_t> forget_all();
// The answer is run on the loop; a request forgotten by then never calls back.
void deliver(std::uint64_t id, NetResponse response);

struct Files {
  std::filesystem::path upload, download;
};
// Why the request may not start (no address, a header with a line break, a file name that
// is not one plain name in the data directory), or empty; the files it names.
std::string refusal(const NetRequest& request, Files* files);

}  // namespace kavra::engine::net_requests
