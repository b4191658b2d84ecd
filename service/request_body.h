// A request body for Beast's parser that grows as its bytes arrive, drawing
// on the request's memory share, instead of reserving a declared
// Content-Length at the first byte (Beast's string_body does: a client that
// declares 1 MiB and sends one byte held 1 MiB).
#pragma once
#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>

#include <algorithm>
#include <cstdint>
#include <string>

#include "service/request_memory.h"

namespace lanjian {

struct GrowingBody {
  struct value_type {
    std::string text;
    RequestMemory* memory = nullptr;  // null: unbounded (tests)
    std::size_t limit = 0;            // the parser's body limit: growth stops there
  };

  static std::uint64_t size(const value_type& body) { return body.text.size(); }

  class reader {
   public:
    template <bool isRequest, class Fields>
    reader(boost::beast::http::header<isRequest, Fields>&, value_type& body) : body_(body) {}

    void init(const boost::optional<std::uint64_t>&, boost::beast::error_code& ec) { ec = {}; }

    template <class ConstBufferSequence>
    std::size_t put(const ConstBufferSequence& buffers, boost::beast::error_code& ec) {
      const std::size_t extra = boost::asio::buffer_size(buffers);
      std::string& text = body_.text;
      const std::size_t need = text.size() + extra;
      if (need > text.capacity()) {
        // Doubling, from 4 KiB, never past the limit unless a byte needs it.
        std::size_t grown = std::max<std::size_t>(2 * text.capacity(), 4096);
        if (body_.limit != 0) grown = std::min(grown, body_.limit);
        grown = std::max(grown, need);
        if (body_.memory != nullptr && !body_.memory->HoldBody(grown)) {
          ec = boost::beast::http::error::buffer_overflow;
          return 0;
        }
        text.reserve(grown);
      }
      for (const auto b : boost::beast::buffers_range_ref(buffers)) {
        text.append(static_cast<const char*>(b.data()), b.size());
      }
      ec = {};
      return extra;
    }

    void finish(boost::beast::error_code& ec) { ec = {}; }

   private:
    value_type& body_;
  };
};

}  // namespace lanjian
