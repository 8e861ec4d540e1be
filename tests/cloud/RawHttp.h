// RawHttp: a client that writes HTTP by hand on one socket, for requests no real client would send.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tarvane {

// Writes request bytes exactly as given to one loopback TCP socket and splits what comes back into
// head, body and status. The constructor connects, Send pushes text out, Read takes one answer,
// and Post does both in turn. Bytes received beyond an answer stay in a buffer shared by
// successive reads, so several answers can be taken in order from one connection.
struct RawAnswer {
    int status = 0;  // 0: no answer (closed or timed out)
    std::string head, body;
    int reads = 0;  // recv calls the whole answer took
};

class RawHttp {
  public:
    // Connects to 127.0.0.1:port from `from` (any 127.x.y.z); reads time out after `timeoutMs`.
    RawHttp(int port, const char* from = "127.0.0.1", int timeoutMs = 2000) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in src{};
        src.sin_family = AF_INET;
        inet_pton(AF_INET, from, &src.sin_addr);
        // Must come before connect: it fixes the source address the server sees. The port stays 0,
        // so the kernel picks a free one.
        bind(fd, reinterpret_cast<sockaddr*>(&src), sizeof src);
        timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(uint16_t(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~RawHttp() {
        if (fd >= 0) close(fd);
    }
    RawHttp(const RawHttp&) = delete;
    RawHttp& operator=(const RawHttp&) = delete;

    bool Send(const std::string& text) {
        size_t done = 0;
        while (done < text.size()) {
            // send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a write to a
            // closed peer into an error instead of a SIGPIPE that would end the test.
            ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += size_t(n);
        }
        return true;
    }
    // One answer with a Content-Length body.
    RawAnswer Read() {
        RawAnswer a;
        size_t end = std::string::npos, need = std::string::npos;
        // The buffer is checked before recv, so an answer that already arrived behind the previous
        // one is returned with reads at 0.
        while (need == std::string::npos || pending.size() < need) {
            if (end == std::string::npos && (end = pending.find("\r\n\r\n")) != std::string::npos) {
                size_t cl = Lower(pending.substr(0, end)).find("content-length:");
                // Lowercasing keeps offsets, so a position found in the copy fits pending. 15 is
                // the length of "content-length:", and strtoul skips the space after it. With the
                // blank line at 40 and a length of 5, need is 49.
                need = end + 4 +
                       (cl == std::string::npos ? 0 : std::strtoul(pending.c_str() + cl + 15, nullptr, 10));
                continue;
            }
            char buf[65536];
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            // Status stays 0 here, and a partial answer remains in pending.
            if (n <= 0) return a;
            ++a.reads;
            pending.append(buf, size_t(n));
        }
        a.head = pending.substr(0, end);
        a.body = pending.substr(end + 4, need - end - 4);
        // The code follows the nine characters of "HTTP/1.1 ".
        a.status = std::atoi(a.head.c_str() + 9);
        pending.erase(0, need);
        return a;
    }
    // Each line in `headers` must bring its own CRLF, since Content-Length follows directly.
    RawAnswer Post(const std::string& path, const std::string& body, const std::string& headers = {}) {
        Send("POST " + path + " HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\n" + headers +
             "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        return Read();
    }
    // True when the server closed the connection (rather than the read timing out).
    bool Closed() {
        // Asks the socket, not pending. A byte that does arrive is consumed and means still open.
        char c;
        ssize_t n = recv(fd, &c, 1, 0);
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }
    static std::string Lower(std::string s) {
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    int fd = -1;
    bool connected = false;
    std::string pending;
};

}  // namespace tarvane
