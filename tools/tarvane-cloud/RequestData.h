// RequestData: the rules for what a request carries, shared by the server and its fuzz target.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvane::cloudserver {

using Json = nlohmann::json;

// The client writes nothing deeper; anything deeper is refused before it is parsed.
constexpr int MaxNesting = 64;

// How deep arrays and objects nest in JSON text, counted without recursion (strings skipped).
int NestingDepth(std::string_view text);

// A JSON object from a request body, or nothing when the text is not one or nests too deep.
std::optional<Json> ParseBody(std::string_view text);

// A profile document and its two summary numbers, checked; false when the fields are wrong.
bool ProfileFields(const Json& body, std::string& data, int64_t& level, int64_t& coins);

enum class ProfileParse : int { Ok = 0, NotJson = 1, BadFields = 2 };
// The same as ParseBody and ProfileFields on the text of a profile body, without building the
// document: the profile's own text is kept as sent (it is valid JSON with bounded nesting).
ProfileParse ParseProfile(std::string_view text, std::string& data, int64_t& level, int64_t& coins);

// Stored text: NUL becomes U+FFFD and the text is cut to `maxBytes` at a character boundary.
// Expects valid UTF-8 (as the JSON parser gives).
std::string CleanText(std::string text, size_t maxBytes);

// The string field `name` of a ticket, cleaned; empty when missing or not a string.
std::string TicketField(const Json& body, const char* name);
constexpr size_t TicketFieldMax = 1000;

// The address a request comes from: the peer, or, when the peer is a trusted proxy, the last
// address of X-Forwarded-For that is not itself a trusted proxy. Empty when `peer` is not an address.
std::string ClientAddress(const std::string& peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies);

// The key the address limits count under: an IPv4 address, or the /64 network of an IPv6 one
// (a home or phone line holds a whole /64).
std::string LimitKey(const std::string& address);

}  // namespace tarvane::cloudserver
