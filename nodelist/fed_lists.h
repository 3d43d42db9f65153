// The lists checked together when their bytes come from elsewhere (files
// read a buffer at a time) rather than as whole texts: what check_lists does,
// with the text of each list fed by the caller.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "nodelist/check.h"
#include "nodelist/list_file.h"

namespace nodelist {

// Feeds all of list `index`'s bytes to `checker`; false when they cannot be
// read, and the list is then left out as if it had not been given.
using FeedList = std::function<bool(size_t index, ListChecker& checker)>;

// check_lists over `lists` (their names, kinds and line ends; the texts come
// from `feed`); `unread` tells which could not be read.
std::vector<Finding> check_fed_lists(std::span<const ListText> lists, const CheckContext& context,
                                     const FeedList& feed, std::vector<bool>& unread);

}  // namespace nodelist
