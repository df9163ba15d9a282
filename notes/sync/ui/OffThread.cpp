#include "notes/sync/ui/OffThread.h"

#include <QThread>
#include <memory>

namespace notes::sync {

void RunOffThread(const ProgressRequest& request, std::atomic_bool& cancel, const std::function<void()>& work,
                  const std::function<bool(Progress&)>& between) {
  std::unique_ptr<QThread> worker(QThread::create(work));
  worker->start();
  std::unique_ptr<Progress> progress = StartProgress(request);
  while (!worker->wait(20))
    if (!between(*progress)) cancel = true;
}

}  // namespace notes::sync
