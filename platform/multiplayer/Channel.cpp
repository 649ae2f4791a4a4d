/*
 * Carries bytes over a TCP socket, in plain form or through OpenSSL. connect() or adopt() supplies
 * the socket, startTls() may then wrap it, and from that point writeAll() and readSome() choose
 * their path by whether ssl_ is set. Timeouts are set on the socket itself and so bound plain and
 * TLS traffic alike. wake() only shuts the socket down, leaving the release of the descriptor and
 * session to close(), and lifetime_ keeps the two from overlapping.
 */
#include "platform/multiplayer/Channel.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform::multiplayer {

namespace {

// Reports the oldest queued OpenSSL error and then empties the thread's queue, so leftovers cannot
// be mistaken for the cause of a later failure. With nothing queued, the answer is `what` alone.
std::string sslError(const char* what) {
    const unsigned long code = ERR_get_error();
    char text[256] = {0};
    if (code) ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    return std::string(what) + (code ? std::string(": ") + text : "");
}

void setSocketTimeout(int fd, int timeoutMs) {
    timeval tv;
    tv.tv_sec = timeoutMs / 1000;
    tv.tv_usec = (timeoutMs % 1000) * 1000;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

}  // namespace

TlsContext::~TlsContext() { SSL_CTX_free(ctx_); }

std::shared_ptr<TlsContext> TlsContext::forClient(const std::string& caFile, std::string& error) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx) {
        error = sslError("no TLS");
        return nullptr;
    }
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    // With peer verification on, the handshake itself fails when the server's chain does not lead
    // to a CA in the loaded file.
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    // The CA file is required: an empty name is an error here and does not fall back to the
    // system's certificates.
    if (caFile.empty() || SSL_CTX_load_verify_locations(ctx, caFile.c_str(), nullptr) != 1) {
        error = caFile.empty() ? "no CA file set for TLS" : sslError(("cannot read the CA file " + caFile).c_str());
        SSL_CTX_free(ctx);
        return nullptr;
    }
    return std::shared_ptr<TlsContext>(new TlsContext(ctx, false));
}

std::shared_ptr<TlsContext> TlsContext::forServer(const std::string& certFile, const std::string& keyFile,
                                                  std::string& error) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) {
        error = sslError("no TLS");
        return nullptr;
    }
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    // The steps run in order and stop at the first failure. The last one checks that the private
    // key belongs to the certificate, so a mismatched pair is reported at setup and not at the
    // first handshake.
    if (SSL_CTX_use_certificate_chain_file(ctx, certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 || SSL_CTX_check_private_key(ctx) != 1) {
        error = sslError(("cannot use the certificate " + certFile + " with its key").c_str());
        SSL_CTX_free(ctx);
        return nullptr;
    }
    return std::shared_ptr<TlsContext>(new TlsContext(ctx, true));
}

Channel::~Channel() { close(); }

// Tries the resolved addresses in turn until one connects. The timeout applies to each address, so
// three silent ones at 2000 ms can take about 6 seconds, and name resolution comes on top of that.
bool Channel::connect(const std::string& host, int port, int timeoutMs, std::string& error) {
    close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
        error = "cannot resolve " + host;
        return false;
    }
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        // The socket starts non-blocking so that poll() can bound the wait for the connection.
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) continue;
        int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (rc != 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int soError = 0;
            socklen_t len = sizeof soError;
            // poll() also reports a socket as writable when connecting has failed, so SO_ERROR
            // decides whether the connection really stands.
            rc = ::poll(&p, 1, timeoutMs) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) == 0 && soError == 0
                     ? 0
                     : -1;
        }
        if (rc != 0) {
            ::close(fd);
            // Resetting fd keeps the loop going to the next address and marks failure if this was
            // the last.
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    if (fd < 0) {
        error = "cannot connect to " + host + ":" + std::to_string(port);
        return false;
    }
    // Back to blocking, bounded by the timeout.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    adopt(fd, timeoutMs);
    return true;
}

// Takes ownership of a connected, blocking descriptor, which close() or the destructor later
// closes. A connection held before is closed first.
void Channel::adopt(int fd, int timeoutMs) {
    close();
    // TCP_NODELAY sends small messages at once instead of holding them back to be joined with
    // later data.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    setSocketTimeout(fd, timeoutMs);
    std::lock_guard<std::mutex> lock(lifetime_);
    fd_ = fd;
}

// The context's role decides which side of the handshake is played; `host` matters to a client
// only. On failure just the session is freed and the socket stays open without TLS, so the caller
// must not go on to exchange data as if it were encrypted.
bool Channel::startTls(const std::shared_ptr<TlsContext>& tls, const std::string& host, std::string& error) {
    if (fd_ < 0 || !tls) {
        error = "not connected";
        return false;
    }
    SSL* ssl = SSL_new(tls->get());
    if (!ssl) {
        error = sslError("no TLS session");
        return false;
    }
    SSL_set_fd(ssl, fd_);
    int rc;
    if (tls->isServer()) {
        rc = SSL_accept(ssl);
    } else {
        // The certificate must name the host we asked for, not merely chain to the CA.
        SSL_set_tlsext_host_name(ssl, host.c_str());
        SSL_set1_host(ssl, host.c_str());
        rc = SSL_connect(ssl);
    }
    if (rc != 1) {
        // The verify result separates a rejected certificate from other handshake failures, which
        // are described by the OpenSSL error queue.
        const long verify = SSL_get_verify_result(ssl);
        error = verify != X509_V_OK ? std::string("the server's certificate is not trusted: ") +
                                          X509_verify_cert_error_string(verify)
                                    : sslError("TLS handshake failed");
        SSL_free(ssl);
        return false;
    }
    // The members are set only after a completed handshake, so a set ssl_ means an established
    // session.
    tls_ = tls;
    ssl_ = ssl;
    return true;
}

void Channel::setTimeout(int timeoutMs) {
    if (fd_ >= 0) setSocketTimeout(fd_, timeoutMs);
}

// Loops because one call may take only part of the data. After a false return some bytes may
// already have gone out, so the message cannot simply be sent again on this connection.
bool Channel::writeAll(const std::string& data, std::string& error) {
    size_t done = 0;
    while (done < data.size()) {
        long n;
        if (ssl_) {
            // SSL_write takes an int length, so data goes in pieces of at most 1 MiB: 2.5 MiB
            // needs three calls.
            n = SSL_write(ssl_, data.data() + done, static_cast<int>(std::min<size_t>(data.size() - done, 1 << 20)));
        } else {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
            // SIGPIPE could end the process.
            n = ::send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
        }
        if (n <= 0) {
            error = ssl_ ? sslError("TLS write failed") : std::string("write failed: ") + std::strerror(errno);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Answers the number of bytes read, 0 when the peer has closed and -1 on an error or timeout. The
// count may be smaller than `size`, so callers needing a whole message must keep reading.
long Channel::readSome(char* buffer, size_t size, std::string& error) {
    if (fd_ < 0) {
        error = "not connected";
        return -1;
    }
    for (;;) {
        long n;
        if (ssl_) {
            n = SSL_read(ssl_, buffer, static_cast<int>(std::min<size_t>(size, 1 << 20)));
            if (n > 0) return n;
            const int why = SSL_get_error(ssl_, static_cast<int>(n));
            // The peer ended the TLS session in the regular way, which counts as end of data, just
            // as 0 from recv() does.
            if (why == SSL_ERROR_ZERO_RETURN) return 0;
            error = why == SSL_ERROR_SYSCALL && errno == 0 ? "connection closed" : sslError("TLS read failed");
            return why == SSL_ERROR_SYSCALL && errno == 0 ? 0 : -1;
        }
        n = ::recv(fd_, buffer, size, 0);
        if (n < 0 && errno == EINTR) continue;
        // When the receive timeout set on the socket runs out, recv() reports EAGAIN or
        // EWOULDBLOCK, hence the separate message.
        if (n < 0) error = errno == EAGAIN || errno == EWOULDBLOCK ? "timed out" : std::strerror(errno);
        return n;
    }
}

void Channel::wake() {
    // The lock keeps close() from releasing the descriptor meanwhile; its number could otherwise
    // be reused and an unrelated socket shut down.
    std::lock_guard<std::mutex> lock(lifetime_);
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

void Channel::close() {
    std::lock_guard<std::mutex> lock(lifetime_);
    // The session goes before the socket it runs on. SSL_free leaves a descriptor given by
    // SSL_set_fd open, so it is closed separately below. Cleared members make a second close()
    // harmless.
    if (ssl_) {
        SSL_free(ssl_);
        ssl_ = nullptr;
    }
    tls_.reset();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace platform::multiplayer
