// Next-character suggestions (联想): after a commit the pad asks the service
// which characters usually follow the committed one and shows them on
// 按钮1 ... 按钮10, where a click commits them like a candidate. Off with
// --no-suggestions.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// serviceUrl + "next?c=" + the last character of `committed` (ANSI code
// page) as percent-encoded UTF-8; a "/" is put between when serviceUrl lacks
// it. Empty when `committed` holds no character.
std::string SuggestionUrl(std::string_view serviceUrl, const std::string& committed);

// Main thread, after `committed` went to the focused application: empties
// 按钮1 ... 按钮10 and asks for the suggestions on a new worker, which makes
// every earlier worker's result void. Nothing when suggestions are off.
void ShowSuggestionsAfterCommit(const std::string& committed);

// Main thread (重写, right click): empties 按钮1 ... 按钮10 when they hold
// suggestions and calls off a request still pending. Candidates stay.
void ClearSuggestions();

// The body of a suggestion worker thread.
void SuggestionWorkerMain(const std::string& url, std::uint64_t generation);

// Main thread: the suggestions of the request `generation`, written on
// 按钮1 ... 按钮10 (empty captions beyond their count) while that request is
// still the latest work.
void ApplySuggestions(std::uint64_t generation, const std::vector<std::string>& captions);
