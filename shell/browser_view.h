// 超文本浏览框1: the system's web browser control, showing the product page of
// the recognition service. Only the address is portable.
#pragma once
#include <string>
#include <string_view>

// The service's information page ("/about") at serviceAddress: scheme, host
// and port kept, any path, query or fragment dropped. Empty for an empty
// address. (The root is the handwriting page, a page for people, not for a
// view nobody sees.)
std::string ProductPageAddress(std::string_view serviceAddress);
