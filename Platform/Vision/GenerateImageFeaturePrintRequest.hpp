#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/Vision/FeaturePrintObservation.hpp"
#include "Platform/Vision/Request.hpp"

namespace vision {

// Makes the image's feature print. Every property starts at its default; the revision chooses the descriptor.
class GenerateImageFeaturePrintRequest : public Request {
public:
    static constexpr std::int64_t revision1 = 1;
    static std::int64_t defaultRevision() { return revision1; }
    static std::vector<std::int64_t> supportedRevisions() { return {revision1}; }

    static std::shared_ptr<GenerateImageFeaturePrintRequest> make();

    std::int64_t revision() const { return revision_; }
    // An unsupported revision makes perform fail.
    void setRevision(std::int64_t revision) { revision_ = revision; }

    // None before a successful perform; then one observation.
    const std::optional<std::vector<std::shared_ptr<FeaturePrintObservation>>>& results() const { return results_; }

protected:
    void reset() override { results_.reset(); }
    void perform(const imaging::PixelBuffer& image) override;

private:
    std::int64_t revision_ = defaultRevision();
    std::optional<std::vector<std::shared_ptr<FeaturePrintObservation>>> results_;
};

}  // namespace vision
