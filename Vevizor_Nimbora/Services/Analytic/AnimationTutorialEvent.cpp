/*
 * Gives each tutorial event its logged name: a view is named after its page ("intro" gives
 * "intro_view"), while taps have fixed names.
 */
#include "Vevizor_Nimbora/Services/Analytic/AnimationTutorialEvent.hpp"

namespace vevizor {

std::string AnimationTutorialEvent::name() const {
    switch (case_) {
    case Case::view: return page_ + "_view";
    case Case::nextTap: return "next_tap";
    case Case::closeTap: return "close_tap";
    case Case::backTap: return "back_tap";
    case Case::gotItTap: return "got_it_guide_tap";
    case Case::skipTap: return "skip_tap";
    }
    return {};
}

}  // namespace vevizor
