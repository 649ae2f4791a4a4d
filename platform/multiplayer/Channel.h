// A byte stream to a peer, plain or inside TLS (OpenSSL), with blocking reads and writes bounded
// by a timeout of our own. Used by one thread at a time, except wake(), which any thread may call.
#pragma once
#include <memory>
#include <mutex>
#include <string>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace platform::multiplayer {

// One TLS set-up shared by many channels: a client's trusted CA file, or a server's certificate
// and key.
class TlsContext {
public:
    ~TlsContext();
    // The peer's certificate must chain to a CA in `caFile` and name the host connected to.
    static std::shared_ptr<TlsContext> forClient(const std::string& caFile, std::string& error);
    static std::shared_ptr<TlsContext> forServer(const std::string& certFile, const std::string& keyFile,
                                                 std::string& error);
    SSL_CTX* get() const { return ctx_; }
    bool isServer() const { return server_; }

private:
    TlsContext(SSL_CTX* ctx, bool server) : ctx_(ctx), server_(server) {}
    SSL_CTX* ctx_;
    bool server_;
};

class Channel {
public:
    Channel() = default;
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    bool connect(const std::string& host, int port, int timeoutMs, std::string& error);
    // A socket accepted by a server; the channel owns it from here.
    void adopt(int fd, int timeoutMs);
    // TLS on the connected socket: as a client checking `host`, or as a server.
    bool startTls(const std::shared_ptr<TlsContext>& tls, const std::string& host, std::string& error);

    bool isOpen() const { return fd_ >= 0; }
    bool isTls() const { return ssl_ != nullptr; }
    void setTimeout(int timeoutMs);
    bool writeAll(const std::string& data, std::string& error);
    // Up to `size` bytes: the count read, 0 when the peer closed, -1 on an error or the timeout.
    long readSome(char* buffer, size_t size, std::string& error);
    // Breaks a blocked read or write now; safe from any thread.
    void wake();
    void close();

private:
    int fd_ = -1;
    SSL* ssl_ = nullptr;
    std::shared_ptr<TlsContext> tls_;
    std::mutex lifetime_;  // wake() never touches a closed socket
};

}  // namespace platform::multiplayer
