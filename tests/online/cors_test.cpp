// The local services answer the browser build's page: a page served on this machine may
// read their answers and gets its pre-flight questions answered; any other origin gets
// no such permission.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "tests/support/online_fixture.h"

namespace kavra::testing {
namespace {

// Sends hand-written requests over a plain socket and hands back the whole answer as text, so a
// test can search its headers byte for byte.
class CorsTest : public OnlineTest {
 protected:
  // One raw HTTP exchange, so that every header of the answer can be read.
  std::string exchange(const std::string& request) {
    int port = std::stoi(setup_.base_url.substr(setup_.base_url.rfind(':') + 1));
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    // A short send counts as a failure too; the answer then stays empty.
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      char buf[4096];
      while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // A quiet second or a poll error only leads back to the deadline check, so a silent server
        // holds the test for about ten seconds at most.
        if (poll(&p, 1, 1000) <= 0) continue;
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        // Zero means the peer has closed, which is how the answer ends; the requests ask for that
        // with "Connection: close".
        if (n <= 0) break;
        answer.append(buf, static_cast<std::size_t>(n));
      }
    }
    close(fd);
    return answer;
  }
};

TEST_F(CorsTest, APageOnThisMachineMayAskAndRead) {
  struct Case {
    std::string method, origin;
    bool allowed;
    std::string status;
  };
  for (const Case& c : {Case{"OPTIONS", "http://127.0.0.1:8080", true, "204"},
                        Case{"OPTIONS", "http://localhost:3000", true, "204"},
                        Case{"OPTIONS", "http://[::1]:9", true, "204"},
                        Case{"GET", "http://127.0.0.1:8080", true, "200"},
                        Case{"OPTIONS", "http://127.0.0.10:8080", false, ""},
                        Case{"OPTIONS", "http://example.com", false, ""},
                        Case{"OPTIONS", "http://127.0.0.1:80x", false, ""},
                        Case{"GET", "http://localhost.example.com", false, "200"}}) {
    SCOPED_TRACE(c.method + " " + c.origin);
    std::string answer =
        exchange(c.method + " /geo HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: " + c.origin +
                 "\r\nAccess-Control-Request-Method: POST\r\n"
                 "Access-Control-Request-Headers: x-report-key\r\n"
                 "Connection: close\r\n\r\n");
    // Without this an exchange that failed would pass every refused case, since no header is found
    // in an empty string.
    ASSERT_FALSE(answer.empty());
    if (!c.status.empty()) {
      // "HTTP/1.1 " takes nine characters, so the status code sits at positions 9 to 11.
      EXPECT_EQ(answer.substr(9, 3), c.status);
    }
    // The line break is part of the search, so the header must repeat this origin to its end; a
    // "*" would not count.
    bool allows =
        answer.find("Access-Control-Allow-Origin: " + c.origin + "\r\n") != std::string::npos;
    EXPECT_EQ(allows, c.allowed);
    if (c.allowed && c.method == "OPTIONS") {
      EXPECT_NE(answer.find("Access-Control-Allow-Headers: x-report-key"), std::string::npos);
      EXPECT_NE(answer.find("Access-Control-Allow-Methods: GET, POST"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace kavra::testing
