#pragma once

#include "Platform/Rx/Operators/Sink.hpp"
#include "Platform/Rx/SubjectCore.hpp"

namespace rx {

namespace detail {

// share(replay): one upstream subscription feeds a subject while at least one subscriber is connected.
// The first subscriber connects; the last one leaving disconnects, and so does the upstream ending; the
// next subscriber then starts a fresh connection (with an empty replay).
template <class T>
class ShareSource final : public Source<T>, public std::enable_shared_from_this<ShareSource<T>> {
public:
    ShareSource(Observable<T> upstream, size_t replay) : upstream_(std::move(upstream)), replay_(replay) {}

    Disposable subscribe(const ObserverPtr<T>& observer) const override {
        return const_cast<ShareSource*>(this)->connect(observer);
    }

private:
    // What the subscribers' handles hold: the count and the upstream subscription, not the subject
    // (which holds the subscribers), so a handle keeps no observer alive.
    struct Link {
        std::mutex mutex;
        size_t subscribers = 0;
        bool disconnected = false;
        SingleAssignmentDisposable upstream;

        // True when the last subscriber left.
        bool leave() {
            {
                std::lock_guard lock(mutex);
                if (--subscribers > 0) return false;
                disconnected = true;
            }
            upstream.dispose();
            return true;
        }
    };
    struct Connection {
        std::shared_ptr<SubjectCore<T>> subject;
        std::shared_ptr<Link> link = std::make_shared<Link>();
    };

    Disposable connect(const ObserverPtr<T>& observer) {
        std::shared_ptr<Connection> connection;
        bool first = false;
        {
            std::lock_guard lock(mutex_);
            if (connection_) {
                std::lock_guard linkLock(connection_->link->mutex);
                if (connection_->link->disconnected) {
                    connection_.reset();
                } else {
                    ++connection_->link->subscribers;
                }
            }
            if (!connection_) {
                connection_ = std::make_shared<Connection>();
                connection_->subject = SubjectCore<T>::make(
                    replay_ > 0 ? SubjectCore<T>::Kind::replay : SubjectCore<T>::Kind::publish, replay_);
                connection_->link->subscribers = 1;
                first = true;
            }
            connection = connection_;
        }
        Disposable subscription = connection->subject->subscribe(observer);
        auto link = connection->link;
        std::weak_ptr<ShareSource> weakSelf = this->weak_from_this();
        std::weak_ptr<Connection> weakConnection = connection;
        auto ended = [weakSelf, weakConnection] {
            if (auto self = weakSelf.lock()) self->ended(weakConnection);
        };
        if (first) {
            auto subject = connection->subject;
            link->upstream.setDisposable(upstream_.subscribe(makeObserver<T>(
                [subject](const T& element) { subject->onNext(element); },
                [subject, ended](const std::exception_ptr& error) {
                    ended();
                    subject->onStop(error);
                },
                [subject, ended] {
                    ended();
                    subject->onStop(nullptr);
                })));
        }
        // The last subscriber leaving also lets go of the connection (and of what it replays).
        return Disposables::create([link, subscription, ended] {
            subscription.dispose();
            if (link->leave()) ended();
        });
    }

    // The upstream ended or the last subscriber left: later subscribers start a new connection.
    void ended(const std::weak_ptr<Connection>& which) {
        std::lock_guard lock(mutex_);
        if (connection_ && connection_ == which.lock()) connection_.reset();
    }

    Observable<T> upstream_;
    size_t replay_;
    std::mutex mutex_;
    std::shared_ptr<Connection> connection_;
};

}  // namespace detail

template <class T>
Observable<T> Observable<T>::share(size_t replay) const {
    return Observable<T>(std::make_shared<detail::ShareSource<T>>(*this, replay));
}

}  // namespace rx
