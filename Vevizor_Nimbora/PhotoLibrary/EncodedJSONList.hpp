#pragma once

#include <concepts>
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
        std::vector<std::string> order;
        order.reserve(list.size());
        std::string text = "[";
        for (const auto& element : list) {
            if (text.size() > 1) text += ',';
            auto found = elements_.find(keyOf(element));
            std::string fragment = found != elements_.end() && sameElement(found->second.first, element)
                                       ? found->second.second
                                       : foundation::json::serialize(foundation::json::encode(element));
            text += fragment;
            order.push_back(keyOf(element));
            next.insert_or_assign(keyOf(element), std::pair{element, std::move(fragment)});
        }
        text += ']';
        elements_ = std::move(next);
        order_ = std::move(order);
        return foundation::Data::fromString(text);
    }

    // Whether `list` would encode as the last list did: the same elements in the same order.
    bool isLastEncoding(const std::vector<T>& list) const {
        if (list.size() != order_.size()) return false;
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
};

}  // namespace vevizor
