#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/JSONCoding.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/MediaAsset.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/GalleryAsset.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/Section.hpp"

namespace vevizor {

// Whether two cached records or groups would encode alike: every field, the print by identity.
bool sameElement(const GalleryAsset& a, const GalleryAsset& b);
bool sameElement(const Section<GalleryAsset>& a, const Section<GalleryAsset>& b);
bool sameElement(const MediaAsset& a, const MediaAsset& b);
bool sameElement(const MediaAssetSection<MediaAsset>& a, const MediaAssetSection<MediaAsset>& b);
template <class T>
requires requires(const T& element) {
    { element.id } -> std::convertible_to<const std::string&>;
}
const std::string& keyOf(const T& element) { return element.id; }

// A list's JSON text as the encoder writes it (a compact array), made from the text of each element:
// an element equal in every field to one of the previous encoding reuses that text, so a list of
// thousands of groups that an update touched in a few is not encoded anew. Not thread-safe.
template <class T>
class EncodedJSONList {
  public:
    // The same bytes as foundation::JSONEncoder().encode(list). Throws what the encoder throws.
    foundation::Data encode(const std::vector<T>& list) {
        std::unordered_map<std::string, std::pair<T, std::string>> next;
        next.reserve(list.size());
        std::vector<std::string> order;
        order.reserve(list.size());
        // The text is made in place at about the size of the last one, and the kept elements and texts
        // move on rather than being copied.
        std::vector<std::uint8_t> text;
        text.reserve(lastBytes_ + lastBytes_ / 8 + 2);
        text.push_back('[');
        bool repeats = false;
        for (const auto& element : list) {
            if (text.size() > 1) text.push_back(',');
            repeats = repeats || next.contains(keyOf(element));
            auto kept = elements_.extract(keyOf(element));
            if (kept.empty() || !sameElement(kept.mapped().first, element)) {
                std::string fragment = foundation::json::serialize(foundation::json::encode(element));
                text.insert(text.end(), fragment.begin(), fragment.end());
                next.insert_or_assign(keyOf(element), std::pair{element, std::move(fragment)});
            } else {
                const std::string& fragment = kept.mapped().second;
                text.insert(text.end(), fragment.begin(), fragment.end());
                next.erase(kept.key());
                next.insert(std::move(kept));
            }
            order.push_back(keyOf(element));
        }
        text.push_back(']');
        elements_ = std::move(next);
        order_ = std::move(order);
        lastBytes_ = text.size();
        repeats_ = repeats;
        return foundation::Data(std::move(text));
    }

    // Whether `list` would encode as the last list did: the same elements in the same order.
    bool isLastEncoding(const std::vector<T>& list) const {
        if (repeats_ || list.size() != order_.size()) return false;
        for (size_t i = 0; i < list.size(); ++i) {
            if (keyOf(list[i]) != order_[i]) return false;
            auto found = elements_.find(order_[i]);
            if (found == elements_.end() || !sameElement(found->second.first, list[i])) return false;
        }
        return true;
    }

  private:
    std::unordered_map<std::string, std::pair<T, std::string>> elements_;
    std::vector<std::string> order_;
    size_t lastBytes_ = 0;
    // An identifier twice in the last list: only its last element is kept, so no list is known to match.
    bool repeats_ = false;
};

}  // namespace vevizor
