#pragma once

#include <cstdint>

namespace vevizor {

// How often the merge preview has shown its error prompt ("mergeContactsModalCount", 0 when absent):
// the interview invitation after a merge error comes at the count remote configuration names.
class MergeContactsModal {
public:
    virtual ~MergeContactsModal() = default;
    virtual int64_t mergeContactsModalCount() const = 0;
    virtual void setMergeContactsModalCount(int64_t count) = 0;
};

}  // namespace vevizor
