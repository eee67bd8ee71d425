/*
 * Turns delegate callbacks of text views, presentation controllers and search bars into Rx
 * subjects without displacing the delegate already in use. proxyFor finds or installs the proxy of
 * an object; from then on a callback reaches the proxy, which first calls the forward delegate and
 * then emits on the matching subject. Callbacks that ask a yes-or-no question are only forwarded,
 * because a stream has no way to return an answer. The shared registry, keyed by the object's
 * address, ties each proxy to its owner's lifetime.
 */
#pragma once

#include <map>
#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/SearchBar.hpp"
#include "Platform/UI/TextField.hpp"
#include "Platform/UI/ViewController.hpp"

namespace ui::reactive {

// One proxy per object and delegate slot. Installing it makes it the object's delegate; it turns
// calls into streams and passes every call on to the delegate that was installed before it (or
// set later with setForwardToDelegate). The registry keeps it for as long as the object lives.
template <class Owner, class Delegate, class Proxy>
class DelegateProxy : public Delegate {
public:
    // Returns the same proxy on every call for one owner, so all subscribers share its subjects.
    // The early return also matters for forwarding: by the second call the owner's delegate may be
    // the proxy itself, and storing that in forward_ would make it call itself without end.
    static std::shared_ptr<Proxy> proxyFor(const std::shared_ptr<Owner>& owner) {
        auto& table = registry();
        auto it = table.find(owner.get());
        if (it != table.end()) return it->second;
        auto proxy = std::make_shared<Proxy>();
        // The old delegate has to be read before the next line overwrites it.
        proxy->forward_ = owner->delegate;
        owner->delegate = std::static_pointer_cast<Delegate>(proxy);
        table[owner.get()] = proxy;
        // The closure keeps just the address, used as a key and not dereferenced. A shared pointer
        // here would keep the owner from ever being freed. Without the erase, a new object
        // allocated at the same address would be handed the old owner's proxy.
        const Owner* key = owner.get();
        owner->onDeallocate([key] { registry().erase(key); });
        return proxy;
    }
    // Replaces the delegate behind the proxy while the proxy stays installed, so existing
    // subscriptions go on working. An empty pointer stops forwarding.
    void setForwardToDelegate(std::weak_ptr<Delegate> delegate) { forward_ = std::move(delegate); }
    std::shared_ptr<Delegate> forwardToDelegate() const { return forward_.lock(); }

protected:
    // Weak, so the proxy does not extend the life of the delegate it stands in front of. It is
    // locked anew for each callback, which also holds the delegate for the length of that call.
    std::weak_ptr<Delegate> forward_;

private:
    // Never destroyed: an object freed at the program's end, after the statics made after it, still
    // takes its proxy out.
    static std::map<const Owner*, std::shared_ptr<Proxy>>& registry() {
        static auto* table = new std::map<const Owner*, std::shared_ptr<Proxy>>;
        return *table;
    }
};

// The three questions, on beginning to edit, changing text and opening a URL, are answered by the
// forward delegate, or with true when there is none. A proxy installed only for its streams
// therefore blocks nothing.
class TextViewDelegateProxy : public DelegateProxy<TextView, TextViewDelegate, TextViewDelegateProxy> {
public:
    rx::PublishSubject<rx::Unit> didChange, didBeginEditing, didEndEditing, didChangeSelection;

    bool textViewShouldBeginEditing(TextView& v) override {
        auto f = forward_.lock();
        return !f || f->textViewShouldBeginEditing(v);
    }
    // The forward delegate runs before the subject emits, here and in the other notifications, so
    // subscribers see whatever state the delegate left behind.
    void textViewDidBeginEditing(TextView& v) override {
        if (auto f = forward_.lock()) f->textViewDidBeginEditing(v);
        didBeginEditing.onNext({});
    }
    void textViewDidEndEditing(TextView& v) override {
        if (auto f = forward_.lock()) f->textViewDidEndEditing(v);
        didEndEditing.onNext({});
    }
    bool shouldChangeText(TextView& v, foundation::NSRange range, const std::string& text) override {
        auto f = forward_.lock();
        return !f || f->shouldChangeText(v, range, text);
    }
    void textViewDidChange(TextView& v) override {
        if (auto f = forward_.lock()) f->textViewDidChange(v);
        didChange.onNext({});
    }
    void textViewDidChangeSelection(TextView& v) override {
        if (auto f = forward_.lock()) f->textViewDidChangeSelection(v);
        didChangeSelection.onNext({});
    }
    bool shouldInteractWithURL(TextView& v, const std::string& url, foundation::NSRange range) override {
        auto f = forward_.lock();
        return !f || f->shouldInteractWithURL(v, url, range);
    }
};

// The same scheme for dismissal: the forward delegate alone can veto it, and without one it is
// allowed. The three subjects report the stages a dismissal goes through or the attempt at one.
class PresentationControllerDelegateProxy
    : public DelegateProxy<PresentationController, AdaptivePresentationControllerDelegate,
                           PresentationControllerDelegateProxy> {
public:
    rx::PublishSubject<rx::Unit> willDismiss, didDismiss, didAttemptToDismiss;

    bool presentationControllerShouldDismiss(PresentationController& p) override {
        auto f = forward_.lock();
        return !f || f->presentationControllerShouldDismiss(p);
    }
    void presentationControllerWillDismiss(PresentationController& p) override {
        if (auto f = forward_.lock()) f->presentationControllerWillDismiss(p);
        willDismiss.onNext({});
    }
    void presentationControllerDidDismiss(PresentationController& p) override {
        if (auto f = forward_.lock()) f->presentationControllerDidDismiss(p);
        didDismiss.onNext({});
    }
    void presentationControllerDidAttemptToDismiss(PresentationController& p) override {
        if (auto f = forward_.lock()) f->presentationControllerDidAttemptToDismiss(p);
        didAttemptToDismiss.onNext({});
    }
};

// Search bar counterpart of the proxies above, with the same default of true for the one question
// it is asked.
class SearchBarDelegateProxy : public DelegateProxy<SearchBar, SearchBarDelegate, SearchBarDelegateProxy> {
public:
    rx::PublishSubject<std::string> textChanges;
    rx::PublishSubject<rx::Unit> searchClicks, cancelClicks, didBeginEditing, didEndEditing;

    bool searchBarShouldBeginEditing(SearchBar& b) override {
        auto f = forward_.lock();
        return !f || f->searchBarShouldBeginEditing(b);
    }
    void textDidBeginEditing(SearchBar& b) override {
        if (auto f = forward_.lock()) f->textDidBeginEditing(b);
        didBeginEditing.onNext({});
    }
    void textDidEndEditing(SearchBar& b) override {
        if (auto f = forward_.lock()) f->textDidEndEditing(b);
        didEndEditing.onNext({});
    }
    // The text goes out as passed to the callback. If the forward delegate changes the bar's text
    // during its call, this element still carries the text from before that change.
    void textDidChange(SearchBar& b, const std::string& text) override {
        if (auto f = forward_.lock()) f->textDidChange(b, text);
        textChanges.onNext(text);
    }
    void searchButtonClicked(SearchBar& b) override {
        if (auto f = forward_.lock()) f->searchButtonClicked(b);
        searchClicks.onNext({});
    }
    void cancelButtonClicked(SearchBar& b) override {
        if (auto f = forward_.lock()) f->cancelButtonClicked(b);
        cancelClicks.onNext({});
    }
};

}  // namespace ui::reactive
