#pragma once
// The layout module for the headless commands: a connection of its own to the year's
// database, the entity record over it, and message boxes written to the error output
// instead of shown. Choosing among several default layouts takes the first by name.
#include <QString>
#include <memory>

class TCadCli;
class TFDConnection;
class TdmNewLog;
class TdmRelatorios;

class RelatoriosSemJanela {
public:
    // Opens the installation's database `banco`; layout changes are audited through `log`
    // (null: not audited). Database errors propagate.
    explicit RelatoriosSemJanela(const QString &banco, TdmNewLog *log = nullptr);
    ~RelatoriosSemJanela();
    RelatoriosSemJanela(const RelatoriosSemJanela &) = delete;
    RelatoriosSemJanela &operator=(const RelatoriosSemJanela &) = delete;

    TdmRelatorios &dm() { return *m_dm; }

private:
    std::unique_ptr<TFDConnection> m_conexao;
    std::unique_ptr<TCadCli> m_cadcli;
    std::unique_ptr<TdmRelatorios> m_dm;
    struct Trocas;
    std::unique_ptr<Trocas> m_trocas;
};
