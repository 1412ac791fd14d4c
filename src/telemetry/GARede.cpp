/*
 * Answers whether a request may count on a connection, from an installed check or from the system.
 * The reachability reported on the main thread is copied into an atomic, which other threads read
 * without touching the Qt object. When that value is not Online, the network interfaces decide.
 * The installed check is shared between threads and guarded by one mutex.
 */
#include "telemetry/GARede.h"

#include <QCoreApplication>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QThread>

#include <atomic>
#include <mutex>

namespace {
// The backend's last answer, kept here so that the sending threads never touch the
// backend object, which lives on the main thread. -1: no backend.
std::atomic<int> g_alcance {-1};

std::mutex &travaVerificacao()
{
    static std::mutex m;
    return m;
}

// The reference is to shared state: hold travaVerificacao() while using it.
VerificacaoRede::Verificacao &verificacaoInstalada()
{
    static VerificacaoRede::Verificacao v;
    return v;
}

bool interfaceAtiva()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &i : interfaces) {
        const auto flags = i.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
            && !flags.testFlag(QNetworkInterface::IsLoopBack) && !i.addressEntries().isEmpty())
            return true;
    }
    return false;
}
} // namespace

void VerificacaoRede::prepara()
{
    static bool preparada = false;
    if (preparada || !QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    // Set only after the checks above, so a call made too early or from another thread does not
    // use up the one attempt. A backend that fails to load is not tried again.
    preparada = true;
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    QNetworkInformation *info = QNetworkInformation::instance();
    if (!info)
        return;
    g_alcance = int(info->reachability());
    QObject::connect(info, &QNetworkInformation::reachabilityChanged, info,
                     [](QNetworkInformation::Reachability r) { g_alcance = int(r); });
}

bool VerificacaoRede::temInternetSistema()
{
    // Only Online settles the answer. A lesser reachability, or -1, still yields true when an
    // interface is up.
    if (g_alcance.load() == int(QNetworkInformation::Reachability::Online))
        return true;
    return interfaceAtiva();
}

bool VerificacaoRede::temInternet()
{
    Verificacao v;
    {
        std::lock_guard trava(travaVerificacao());
        // Copied under the lock and called outside it, so a slow check blocks nobody and a check
        // may itself call substitui.
        v = verificacaoInstalada();
    }
    return v ? v() : temInternetSistema();
}

VerificacaoRede::Verificacao VerificacaoRede::substitui(Verificacao nova)
{
    std::lock_guard trava(travaVerificacao());
    Verificacao anterior = std::move(verificacaoInstalada());
    // A moved-from std::function has an unspecified state, so it is overwritten before the lock is
    // released.
    verificacaoInstalada() = std::move(nova);
    return anterior;
}
