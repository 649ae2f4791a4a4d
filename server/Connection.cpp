/*
 * Moves one non-blocking socket through handshake, reads and writes, over OpenSSL or plain recv
 * and send, and reduces each outcome to done, wait or failed. Between calls it keeps the TLS
 * state, whether the handshake is over, and the length of a write that must be repeated.
 */
#include "server/Connection.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace server {

Connection::Connection(int fd, SSL_CTX* tls) : fd_(fd) {
    if (!tls) {
        handshaken_ = true;
        return;
    }
    ssl_ = SSL_new(tls);
    if (ssl_ && SSL_set_fd(ssl_, fd_) == 1) {
        SSL_set_accept_state(ssl_);
        // The answer being written may grow (and move) between two tries of one write.
        SSL_set_mode(ssl_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    } else if (ssl_) {
        // With handshaken_ still false, handshake() now fails. The caller must wait for its Done
        // before reading or writing, because there a null ssl_ means plain text.
        SSL_free(ssl_);
        ssl_ = nullptr;
    }
}

Connection::~Connection() { close(); }

// Can be called again, as the destructor does: both members are reset. SSL_free leaves the
// descriptor open, so it is closed here.
void Connection::close() {
    if (ssl_) SSL_free(ssl_);
    ssl_ = nullptr;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

Connection::Io Connection::sslResult(int rc) {
    const int e = SSL_get_error(ssl_, rc);
    // Either direction may be wanted whatever the call was, since a TLS read can need a write
    // first.
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) return Io::Wait;
    ERR_clear_error();  // the error queue is per thread: leave nothing for the next connection
    return Io::Failed;
}

Connection::Io Connection::handshake() {
    if (handshaken_) return Io::Done;
    if (!ssl_ || fd_ < 0) return Io::Failed;
    const int rc = SSL_do_handshake(ssl_);
    if (rc == 1) {
        handshaken_ = true;
        return Io::Done;
    }
    return sslResult(rc);
}

Connection::Io Connection::read(char* buffer, size_t size, size_t& got) {
    got = 0;
    if (fd_ < 0) return Io::Failed;
    if (ssl_) {
        const int rc = SSL_read(ssl_, buffer, static_cast<int>(size));
        if (rc > 0) {
            got = static_cast<size_t>(rc);
            return Io::Done;
        }
        return sslResult(rc);
    }
    for (;;) {
        const ssize_t n = ::recv(fd_, buffer, size, 0);
        if (n > 0) {
            got = static_cast<size_t>(n);
            return Io::Done;
        }
        if (n < 0 && errno == EINTR) continue;
        // A result of 0 is the peer's close and counts as Failed.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? Io::Wait : Io::Failed;
    }
}

Connection::Io Connection::write(const std::string& out, size_t& sent) {
    if (fd_ < 0) return Io::Failed;
    while (sent < out.size()) {
        const size_t left = out.size() - sent;
        if (ssl_) {
            // A write that had to wait is tried again with the same length.
            const int length = retryLength_ > 0 ? retryLength_ : static_cast<int>(std::min<size_t>(left, 1 << 20));
            const int rc = SSL_write(ssl_, out.data() + sent, length);
            if (rc <= 0) {
                // If 100 bytes had to wait and 200 were appended since, the next try still offers
                // 100 and the loop then sends the rest. The bytes from sent on must not change
                // meanwhile.
                retryLength_ = length;
                return sslResult(rc);
            }
            retryLength_ = 0;
            sent += static_cast<size_t>(rc);
            continue;
        }
        // Without MSG_NOSIGNAL, writing to a closed peer would raise SIGPIPE and could end the
        // process.
        const ssize_t n = ::send(fd_, out.data() + sent, left, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? Io::Wait : Io::Failed;
        sent += static_cast<size_t>(n);
    }
    return Io::Done;
}

}  // namespace server
