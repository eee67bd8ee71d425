#pragma once

#include <memory>

#include "Platform/Declarative/Layout.hpp"
#include "Platform/UI/View.hpp"
#include "Platform/UI/ViewController.hpp"

namespace declarative {

// A UI view showing a declarative tree: laid out at its bounds in each layout pass, its intrinsic
// size the tree's ideal size. Taps reach the tree's tap actions through views of their own, and
// its texts show in the screen outline as elements.
class HostingView : public ui::View {
public:
    explicit HostingView(declarative::View root = {});
    void setRootView(declarative::View root);
    const declarative::View& rootView() const { return graph_.rootView(); }
    // Adds to the environment taken from the view's traits (scheme, scale) and the process.
    void setEnvironmentOverride(std::function<void(EnvironmentValues&)> change);
    EnvironmentValues environment() const;

    CGSize intrinsicContentSize() const override;
    CGSize sizeThatFits(CGSize size) const override;
    void layoutSubviews() override;
    void traitCollectionDidChange(const ui::TraitCollection& previous) override;
    std::string className() const override { return "HostingView"; }

    // The tree as last laid out (laying out first when needed), in the view's bounds coordinates.
    const LaidOutNode& laidOutTree();
    // The tree of the last layout pass, without laying out (what drawing shows); none before one.
    const LaidOutNode* currentTree() const { return graph_.laidOut(); }
    std::string dumpTree() { return dump(laidOutTree()); }
    ViewGraph& graph() { return graph_; }

private:
    void syncElements(const LaidOutNode& tree);
    void connectGraph() const;
    mutable ViewGraph graph_;
    mutable bool connected_ = false;
    std::function<void(EnvironmentValues&)> environmentOverride_;
    std::vector<std::shared_ptr<ui::View>> tapTargets_;
    std::vector<std::shared_ptr<ui::View>> textElements_;
};

// A controller whose view is a hosting view of `rootView`.
class HostingController : public ui::ViewController {
public:
    explicit HostingController(declarative::View root = {});
    void setRootView(declarative::View root);
    const declarative::View& rootView() const { return root_; }
    std::shared_ptr<HostingView> hostingView();
    CGSize sizeThatFits(CGSize size);
    void loadView() override;
    std::string className() const override { return "HostingController"; }

private:
    declarative::View root_;
};

}  // namespace declarative
