// One client's socket at the gateway, non-blocking, plain or inside TLS (OpenSSL): the event loop
// calls it when the socket is ready and it never waits. Used by one thread at a time.
#pragma once
#include <cstddef>
#include <string>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace server {

class Connection {
public:
    // Owns `fd` (non-blocking) from here; with `tls`, a server's TLS context, the handshake comes first.
    Connection(int fd, SSL_CTX* tls);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    enum class Io { Done, Wait, Failed };
    // Moves the TLS handshake on (Done at once in plain text).
    Io handshake();
    bool handshaken() const { return handshaken_; }
    // Reads what is there, up to `size`: `got` bytes with Done, Wait when nothing came, Failed when
    // the peer closed or the socket failed.
    Io read(char* buffer, size_t size, size_t& got);
    // Writes what it can of `out` from `sent` on (moving `sent`): Done when all is out, Wait when
    // the socket is full.
    Io write(const std::string& out, size_t& sent);
    int fd() const { return fd_; }
    void close();

private:
    Io sslResult(int rc);
    int fd_;
    SSL* ssl_ = nullptr;
    bool handshaken_ = false;
    int retryLength_ = 0;
};

}  // namespace server
