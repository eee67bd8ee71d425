#pragma once

#include <exception>
#include <string>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Factories/Alert.hpp"

namespace vevizor {

// Slices of a view model that generic controller code binds. View-model protocols that combine
// them derive from them virtually, so that one BaseViewModel answers every path.

// The screen title.
class TitlePresentable {
public:
    virtual ~TitlePresentable() = default;
    virtual std::string viewTitle() const = 0;
    virtual void setViewTitle(std::string title) = 0;
};

// The loading flag the controller's loader follows.
class LoadingPresentable {
public:
    virtual ~LoadingPresentable() = default;
    virtual rx::Driver<bool> loading() const = 0;
};

// The "view loaded" signal in both directions.
class AnalyticPresentable {
public:
    virtual ~AnalyticPresentable() = default;
    virtual rx::AnyObserver<rx::Unit> onView() const = 0;
    virtual rx::Observable<rx::Unit> viewObservable() const = 0;
};

// Pop-ups and the user's answers, both ways, and the standard error handler.
class AlertPresentable {
public:
    virtual ~AlertPresentable() = default;
    virtual rx::Observable<Action> alertActionObservable() const = 0;
    virtual rx::AnyObserver<Action> onAlertAction() const = 0;
    virtual rx::AnyObserver<Alert> onAlert() const = 0;
    virtual rx::Observable<Alert> alertObservable() const = 0;
    // Turns an error into the standard error sheet (reported to analytics), a logout request, or
    // nothing. Main thread.
    virtual void configurateAlert(const std::exception_ptr& error, const std::string& screenName) = 0;
};

// The base of every screen's view model: title, view-loaded signal, loading flag, alerts and the
// answers to them, and a logout signal, each wired to its own subject for the object's life.
class BaseViewModel : public foundation::Object,
                      public virtual TitlePresentable,
                      public virtual LoadingPresentable,
                      public virtual AnalyticPresentable,
                      public virtual AlertPresentable {
public:
    BaseViewModel();
    ~BaseViewModel() override;

    // Holds the view model's own subscriptions; they end with it.
    rx::DisposeBag disposeBag;

    std::string viewTitle() const override { return viewTitle_; }
    void setViewTitle(std::string title) override { viewTitle_ = std::move(title); }

    rx::AnyObserver<rx::Unit> onView() const override { return viewSubject.asObserver(); }
    // Replays the last "view loaded" event, so the order of controller and subscriber is free.
    rx::Observable<rx::Unit> viewObservable() const override { return viewSubject; }

    rx::AnyObserver<rx::Unit> onLogout() const { return logoutSubject.asObserver(); }
    rx::Observable<rx::Unit> logoutObservable() const { return logoutSubject; }

    // Nothing until the view model sends a value; a failure reads as false.
    rx::Driver<bool> loading() const override { return loading_; }
    rx::AnyObserver<bool> onLoading() const { return loader.asObserver(); }

    rx::Observable<Action> alertActionObservable() const override { return actionSubject; }
    rx::AnyObserver<Action> onAlertAction() const override { return actionSubject.asObserver(); }
    rx::AnyObserver<Alert> onAlert() const override { return alertSubject.asObserver(); }
    rx::Observable<Alert> alertObservable() const override { return alertSubject; }

    void configurateAlert(const std::exception_ptr& error, const std::string& screenName) override;
    // The same for an error value at hand.
    void configurateAlert(const foundation::Error& error, const std::string& screenName);

protected:
    const rx::PublishSubject<bool> loader;
    const rx::ReplaySubject<rx::Unit> viewSubject{1};
    const rx::PublishSubject<Alert> alertSubject;
    const rx::PublishSubject<Action> actionSubject;
    const rx::PublishSubject<rx::Unit> logoutSubject;

private:
    void reportAndShow(const std::string& screenName, const std::string& errorType, const std::string& errorTitle);
    std::string viewTitle_;
    rx::Driver<bool> loading_;
};

}  // namespace vevizor
