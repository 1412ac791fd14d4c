#pragma once
// The Firebird service manager through the OO API (IService): server version and
// folders, the server's users, validation and sweep, backup and restore.
//
// `host` empty attaches to the service manager of the embedded engine (the local
// protocol: no server, the files are opened by this process); otherwise "host" or
// "host/port" of a server. Every failure raises ServerError with the client library's
// text and status code; a service that fails while it runs (a backup that cannot write
// its file, a restore from a file that is no backup) raises when its output ends.
//
// The engine reports such a failure as soon as it is raised, while the utility behind the
// service goes on to close the database it opened. The manager is released only once the
// action has ended: a process that ends meanwhile unloads the engine under that thread.
#include "platform/errors.h"

#include <QList>
#include <QString>
#include <functional>

namespace Firebird {
class IService;
class IXpbBuilder;
}

struct ServiceLogin {
    QString host;      // "" = embedded; "host" or "host/port"
    QString user;
    QString password;
    QString role;      // e.g. "RDB$ADMIN" for a user who administers the server
    int connectTimeoutSeconds = 15;   // how long the server may take to answer the attach
};

struct ServerUser {
    QString name;
    QString firstName;
    QString middleName;
    QString lastName;
    bool admin = false;
};

struct RestoreOptions {
    bool replace = false;      // overwrite an existing database
    bool useAllSpace = false;  // fill the pages completely
    int pageSize = 0;          // 0: the page size of the backup
};

class FirebirdServiceManager {
public:
    // Receives each line of a service's output as it comes.
    using LineSink = std::function<void(const QString &)>;

    explicit FirebirdServiceManager(const ServiceLogin &login);
    ~FirebirdServiceManager();
    FirebirdServiceManager(const FirebirdServiceManager &) = delete;
    FirebirdServiceManager &operator=(const FirebirdServiceManager &) = delete;

    // The name of the service manager for a host ("service_mgr", "host/port:service_mgr").
    static QString serviceName(const QString &host);

    QString serverVersion();
    // The server's installation folder ($FIREBIRD).
    QString rootDirectory();

    QList<ServerUser> users();
    void addUser(const QString &name, const QString &password, const QString &firstName = QString(),
                 const QString &middleName = QString(), const QString &lastName = QString(), bool admin = false);
    void deleteUser(const QString &name);

    void backup(const QString &database, const QString &backupFile, bool verbose, const LineSink &sink);
    void restore(const QString &backupFile, const QString &database, const RestoreOptions &options, bool verbose,
                 const LineSink &sink);
    // Full shutdown of a database: no attachment may begin, also not on the server. Fails
    // (ServerError) when others are still attached after `waitSeconds` (0: at once).
    void shutdownFull(const QString &database, int waitSeconds);
    // Back to normal use after a shutdown.
    void bringOnline(const QString &database);
    // Repair-service options (isc_spb_rpr_*): validation, sweep.
    void repair(const QString &database, unsigned options, const LineSink &sink);

    static constexpr unsigned ValidateDb = 0x01;  // isc_spb_rpr_validate_db
    static constexpr unsigned SweepDb = 0x02;     // isc_spb_rpr_sweep_db
    static constexpr unsigned FullValidation = 0x80; // isc_spb_rpr_full

private:
    QByteArray queryInfo(unsigned char item);
    void start(Firebird::IXpbBuilder *spb);
    // Reads the running service's output line by line until it ends.
    void drainLines(const LineSink &sink);
    // Asks the running service for `item` again and again, handing each piece of the answer
    // to `piece`, until a piece comes back empty or as another item. Throws ServerError.
    void readPieces(unsigned char item, std::size_t bufferSize, const std::function<void(const unsigned char *, unsigned)> &piece);

    // Waits, for a while at most, until the action started last no longer runs, reading and
    // dropping what it still writes. Never throws.
    void awaitEnd() noexcept;

    Firebird::IService *m_service = nullptr;
    // An action was started and its output not read to the end: it may still be running.
    bool m_running = false;
};
