// The service's next-character route as the suggestion worker sees it.
// Win32: a GET through HttpFetch (suggestion_service_win32.cpp).
#pragma once
#include <functional>
#include <string>

// Suggestions are worth little once the writer has moved on: a reply that
// takes longer is given up (the buttons stay empty).
constexpr int kSuggestionTimeoutSeconds = 5;

// GETs `url` and returns the reply body, empty when the request fails or
// times out. Any thread; returns within kSuggestionTimeoutSeconds, or soon
// after stillWanted answers false, with an empty reply.
std::string FetchSuggestionReply(const std::string& url, const std::function<bool()>& stillWanted);
