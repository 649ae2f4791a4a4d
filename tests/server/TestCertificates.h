// A throwaway certificate authority and a gateway certificate it signed for "localhost" and
// 127.0.0.1, made with the openssl program when the test runs; and a second, unrelated authority.
#pragma once
#include <cstdlib>
#include <string>

#include "engine/support/TempDir.h"

namespace testsupport {

// The constructor does all the work: four openssl steps run through the shell inside dir_. The
// accessors only build paths into that folder and check nothing, so a test has to see ok() return
// true before it hands a path to a server or client.
class TestCertificates {
public:
    TestCertificates() {
        const std::string d = dir_.path();
        const std::string quiet = " >/dev/null 2>&1";
        // The steps are joined by &&, so the first one that fails skips the rest and leaves ok_
        // false. Their order matters: the last step signs the gateway.csr of the third with the
        // ca.key of the first, and takes the subject names from san.ext.
        ok_ = std::system(("cd " + d + " && openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=TestCA"
                           " -keyout ca.key -out ca.pem" + quiet).c_str()) == 0 &&
              std::system(("cd " + d + " && openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=OtherCA"
                           " -keyout other.key -out other.pem" + quiet).c_str()) == 0 &&
              std::system(("cd " + d + " && openssl req -newkey rsa:2048 -nodes -subj /CN=localhost"
                           " -keyout gateway.key -out gateway.csr" + quiet).c_str()) == 0 &&
              std::system(("cd " + d + " && printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\\n' > san.ext && "
                           "openssl x509 -req -in gateway.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 1"
                           " -extfile san.ext -out gateway.pem" + quiet).c_str()) == 0;
    }
    bool ok() const { return ok_; }
    std::string ca() const { return dir_.file("ca.pem"); }
    std::string otherCa() const { return dir_.file("other.pem"); }
    std::string cert() const { return dir_.file("gateway.pem"); }
    std::string key() const { return dir_.file("gateway.key"); }

private:
    TempDir dir_;
    bool ok_ = false;
};

}  // namespace testsupport
