#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace vevizor {

BaseDisposableView::BaseDisposableView(const foundation::CGRect& frame) : ui::View(frame) {
    setTranslatesAutoresizingMaskIntoConstraints(false);
}

}  // namespace vevizor
