// See background_calls.h.
#include "kit/background_calls.h"

#include <QObject>
#include <QPointer>

#include <mutex>
#include <thread>

#include "platform/remote/connection.h"

namespace jx::kit {

struct BackgroundCalls::Gate {
  std::mutex mutex;
  std::unique_ptr<QObject> receiver;  // lives on the UI thread; null once closed
};

BackgroundCalls::BackgroundCalls() : gate_(std::make_shared<Gate>()) { gate_->receiver = std::make_unique<QObject>(); }

BackgroundCalls::~BackgroundCalls() {
  // Under the lock: a worker never posts to a receiver being destroyed; answers already queued
  // go with it.
  std::lock_guard lock(gate_->mutex);
  gate_->receiver.reset();
}

void BackgroundCalls::run(const jx::remote::TSQLConnection& settings, QObject* owner, ClientContext::BackgroundWork work) {
  auto connection = std::make_unique<jx::remote::TSQLConnection>();
  connection->OpenAs(settings);
  const bool owned = owner != nullptr;
  std::thread([gate = gate_, connection = std::move(connection), work = std::move(work), owner = QPointer<QObject>(owner),
               owned]() mutable {
    ClientContext::Delivery delivery;
    try {
      delivery = work(*connection);
    } catch (...) {
      return;  // the contract: work answers its errors as values
    }
    connection.reset();  // the socket closes here, not on the UI thread
    std::lock_guard lock(gate->mutex);
    if (!gate->receiver) return;
    QMetaObject::invokeMethod(
        gate->receiver.get(),
        [delivery = std::move(delivery), owner, owned] {
          if (!owned || owner) delivery();
        },
        Qt::QueuedConnection);
  }).detach();
}

}  // namespace jx::kit
