// Building mail links the system's mail handler can open: address, subject and body with every
// text percent-encoded, so spaces, "&" or "?" in a text cannot break the link.
#pragma once
#include <string>

// RFC 3986 percent-encoding; unreserved characters (letters, digits, "-._~") stay as they are.
std::string percentEncode(const std::string& text);

// "mailto:ADDRESS?subject=SUBJECT&body=BODY"; the address keeps its "@".
std::string buildMailLink(const std::string& address, const std::string& subject, const std::string& body);
