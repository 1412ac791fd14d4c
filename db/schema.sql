/*
  Structure of the suite's exercise-year database that the health module reads and writes.

  Run on an existing database (dialect 3, default character set WIN1252):
      isql-fb -q -i db/schema.sql /path/TAVU2024.FDB
  The program's own script runner (src/platform/db/scriptrunner) reads the same file.

  Conventions kept here:
  - a surrogate key column "PK_<table>" is filled by a BEFORE INSERT trigger from the
    generator GEN_<table> whenever the client sends NULL, zero or a negative value
    (clients send temporary negative keys);
  - flags are VARCHAR(1), "S" meaning yes;
  - this is the single-entity structure: VERSAO.NROSCRIPT stays at 15343, and the "DB"
    columns of a shared database come from db/schema_multi.sql.
  The file is plain ASCII on purpose: isql may run it without SET NAMES.
*/

SET SQL DIALECT 3;

/* ---------------------------------------------------------------- generators */

CREATE SEQUENCE GEN_CONDIA_TCE;
CREATE SEQUENCE GEN_AUTORCAM;
CREATE SEQUENCE GEN_CONFIG_TAVU;
CREATE SEQUENCE GEN_TAB_TRANSP_WEB;
CREATE SEQUENCE GEN_RB_RELATORIOS;
CREATE SEQUENCE GEN_LOG_DB;
CREATE SEQUENCE GEN_DESPES;

/* ---------------------------------------------------------------- entity */

/* The entity record: one row per entity (one row in a single-entity database). */
CREATE TABLE CADCLI (
    CLNT1             VARCHAR(80),
    ENDERE            VARCHAR(100),
    BAIRRO            VARCHAR(40),
    CEP               VARCHAR(9),
    FONE              VARCHAR(20),
    EMAIL             VARCHAR(80),
    CGC               VARCHAR(18),
    CID               VARCHAR(30),
    EST               VARCHAR(2),
    MEXER             VARCHAR(4),
    EMPRESA           INTEGER,
    TRANSP_WEB        VARCHAR(1),
    SEMXML            VARCHAR(1),
    CARREGA_XML       VARCHAR(1),
    CONTROLE_RESERVA  VARCHAR(1),
    PCASP             VARCHAR(1),
    ORDCRE            VARCHAR(1),
    CICLO_PPA         INTEGER,
    CIDADE_IBGE       VARCHAR(7),
    TRAVA             DATE,
    TRAVADIARIO       DATE,
    ORCAMENTO         VARCHAR(20),
    CHAVE             VARCHAR(30),
    DATAHORAREL       VARCHAR(1),
    BLOQBANCO         VARCHAR(1),
    BLOQNOME          VARCHAR(80),
    BLOQMSG           VARCHAR(255)
);

/* Number of the last structure script applied; above 15343 the database is multi-entity. */
CREATE TABLE VERSAO (
    NROSCRIPT         INTEGER NOT NULL,
    DATA              TIMESTAMP DEFAULT CURRENT_TIMESTAMP
);

/* Entities of the municipality (executive, chamber, funds) with their signers. */
CREATE TABLE TABEMPRESA (
    EMPRESA           INTEGER NOT NULL,
    NOME              VARCHAR(80),
    TIPO              INTEGER,
    CNPJ              VARCHAR(18),
    NOME_AUTORID      VARCHAR(100),
    CARGO_AUTORID     VARCHAR(100),
    CPF_AUTORID       VARCHAR(20),
    NOME_CONT         VARCHAR(100),
    CARGO_CONTADOR    VARCHAR(100),
    CPF_CONT          VARCHAR(20),
    NOME_TESOU        VARCHAR(100),
    CARGO_TESOU       VARCHAR(100),
    CPF_TESOU         VARCHAR(20),
    NOME_ORDENA       VARCHAR(100),
    CARGO_ORDENA      VARCHAR(100),
    CPF_ORDENA        VARCHAR(20),
    NOME_FINAN        VARCHAR(100),
    CARGO_FINAN       VARCHAR(100),
    CPF_FINAN         VARCHAR(20),
    CONSTRAINT PK_TABEMPRESA PRIMARY KEY (EMPRESA)
);

/* Budget laws (PPA, LDO, LOA). */
CREATE TABLE AUTORCAM (
    PK_AUTORCAM       BIGINT NOT NULL,
    LEI               VARCHAR(30),
    TIPOLEI           VARCHAR(3),
    DATALEI           DATE,
    DESCRICAO         VARCHAR(200),
    CONSTRAINT PK_AUTORCAM PRIMARY KEY (PK_AUTORCAM)
);

/* Suite parameters per module. */
CREATE TABLE CONFIG_TAVU (
    PK_CONFIG_TAVU    BIGINT NOT NULL,
    MODULO            VARCHAR(30) NOT NULL,
    PARAMETRO         VARCHAR(60) NOT NULL,
    VALOR             VARCHAR(1000),
    CONSTRAINT PK_CONFIG_TAVU PRIMARY KEY (PK_CONFIG_TAVU)
);
CREATE INDEX IX_CONFIG_TAVU_MODPAR ON CONFIG_TAVU (MODULO, PARAMETRO);

/* The entity's logo for report headings. */
CREATE TABLE LOGO (
    LOGO              BLOB SUB_TYPE 0 SEGMENT SIZE 4096,
    MOSTRA            CHAR(1)
);

/* The suite's users. CODIGO and PERMISSAO hold the suite's enciphered texts. */
CREATE TABLE SENHA (
    CODIGO            VARCHAR(100) NOT NULL,
    NOME              VARCHAR(80),
    LOGIN             VARCHAR(30),
    CPF               VARCHAR(18),
    SENHA             VARCHAR(100),
    PERMISSAO         VARCHAR(1000),
    CONSTRAINT PK_SENHA PRIMARY KEY (CODIGO)
);

/* ---------------------------------------------------------------- budget tables */

/* Revenue classification. CODRE is written dddd.dd.dd.dd.dd; CODRENUMERO holds digits
   that the journal's CODRE followed by '0000' matches. */
CREATE TABLE RECTAB (
    CODRE             VARCHAR(20) NOT NULL,
    CODRENUMERO       VARCHAR(13),
    NOMRE             VARCHAR(60),
    TIPO              VARCHAR(1),
    CONSTRAINT PK_RECTAB PRIMARY KEY (CODRE)
);
CREATE INDEX IX_RECTAB_CODRENUMERO ON RECTAB (CODRENUMERO);

/* Resource-source groups ('01' treasury, '02' state transfers, '05' federal transfers ...). */
CREATE TABLE FONGRUPO (
    FONGRUPO          VARCHAR(3) NOT NULL,
    FONGRUPODESC      VARCHAR(70),
    CONSTRAINT PK_FONGRUPO PRIMARY KEY (FONGRUPO)
);

/* Linkage codes (AUDESP "codigo de aplicacao"), by group. */
CREATE TABLE VINCODIGO (
    VINGRUPO          VARCHAR(3) NOT NULL,
    VINCODIGO         VARCHAR(4) NOT NULL,
    VINCODIGONOME     VARCHAR(70),
    CONSTRAINT PK_VINCODIGO PRIMARY KEY (VINGRUPO, VINCODIGO)
);

/* Economic categories ('3.3.90.39.00'); characters 5 and 6 are the modality. */
CREATE TABLE TABCATEC (
    CATEC             VARCHAR(15) NOT NULL,
    NOME              VARCHAR(60),
    CONSTRAINT PK_TABCATEC PRIMARY KEY (CATEC)
);

/* Budget subfunctions ('301' Atencao Basica ...). */
CREATE TABLE TABSUBFUNCAO (
    SUBFUNCAO         VARCHAR(3) NOT NULL,
    NOME              VARCHAR(70),
    CONSTRAINT PK_TABSUBFUNCAO PRIMARY KEY (SUBFUNCAO)
);

/* Expenditure allotments ("fichas") of the budget. */
CREATE TABLE DESDIS (
    FICHA             INTEGER NOT NULL,
    ORGAO             VARCHAR(2),
    UNIDADE           VARCHAR(3),
    FUNCAO            VARCHAR(2),
    SUBFUNCAO         VARCHAR(3),
    PROGRAMA          VARCHAR(4),
    ACAO              VARCHAR(4),
    CATEC             VARCHAR(15),
    MODALIDADE        VARCHAR(2),
    FONGRUPO          VARCHAR(3),
    VINGRUPO          VARCHAR(3),
    VINCODIGO         VARCHAR(4),
    DOTACAO           NUMERIC(18,2),
    CONSTRAINT PK_DESDIS PRIMARY KEY (FICHA)
);

/* Commitments ("empenhos"). CFPRO_ANT is the functional-programmatic code of the
   commitment's origin: characters 1-2 the function, 4-6 the subfunction. */
CREATE TABLE DESPES (
    PKEMP             BIGINT NOT NULL,
    EMPENHO           INTEGER,
    DATAEMP           DATE,
    FICHA             INTEGER,
    CFPRO_ANT         VARCHAR(20),
    CATEC             VARCHAR(15),
    CATEC_ANT         VARCHAR(15),
    MODALIDADE        VARCHAR(2),
    VALOR             NUMERIC(18,2),
    CREDOR            VARCHAR(80),
    CONSTRAINT PK_DESPES PRIMARY KEY (PKEMP)
);
CREATE INDEX IX_DESPES_FICHA ON DESPES (FICHA);

/* ---------------------------------------------------------------- AUDESP journal */

/* One row per ledger posting of the AUDESP accounting journal. */
CREATE TABLE CONDIA_TCE (
    PK_CONDIA_TCE     BIGINT NOT NULL,
    DATAE             DATE NOT NULL,
    BALCO             VARCHAR(20) NOT NULL,
    IE                INTEGER,
    DEBIT             NUMERIC(18,2) DEFAULT 0,
    CREDI             NUMERIC(18,2) DEFAULT 0,
    CODRE             VARCHAR(20),
    FONGRUPO          VARCHAR(3),
    VINGRUPO          VARCHAR(3),
    VINCODIGO         VARCHAR(4),
    CDFUNCAO          VARCHAR(2),
    CDSUBFUNCAO       VARCHAR(3),
    CDCATEC           VARCHAR(15),
    FICHA_DES         INTEGER,
    PKEMP             BIGINT,
    CONSTRAINT PK_CONDIA_TCE PRIMARY KEY (PK_CONDIA_TCE)
);
/* The quadro queries select by account prefix and date and join revenues, allotments
   and commitments. */
CREATE INDEX IX_CONDIA_TCE_BALCO ON CONDIA_TCE (BALCO);
CREATE INDEX IX_CONDIA_TCE_DATAE ON CONDIA_TCE (DATAE);
CREATE INDEX IX_CONDIA_TCE_CODRE ON CONDIA_TCE (CODRE);
CREATE INDEX IX_CONDIA_TCE_FICHA_DES ON CONDIA_TCE (FICHA_DES);
CREATE INDEX IX_CONDIA_TCE_PKEMP ON CONDIA_TCE (PKEMP);

/* ---------------------------------------------------------------- documents, publication, layouts, log */

/* Named documents stored in the database (signature definitions ...). */
CREATE TABLE XMLFORFILES (
    NOMEARQUIVO       VARCHAR(100) NOT NULL,
    ARQUIVO           BLOB SUB_TYPE 0 SEGMENT SIZE 4096,
    CONSTRAINT PK_XMLFORFILES PRIMARY KEY (NOMEARQUIVO)
);

/* Reports published to the transparency portal. */
CREATE TABLE TAB_TRANSP_WEB (
    CODIGO            INTEGER NOT NULL,
    EXERCICIO         VARCHAR(4),
    ENTIDADE          VARCHAR(10),
    GRUPO             VARCHAR(30),
    SUBGRUPO          VARCHAR(30),
    CODIGOREL         VARCHAR(40),
    RELATORIO         VARCHAR(200),
    ITEM              VARCHAR(100),
    PERIODO           VARCHAR(100),
    PDF               BLOB SUB_TYPE 0 SEGMENT SIZE 4096,
    DATAPUB           TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    CONSTRAINT PK_TAB_TRANSP_WEB PRIMARY KEY (CODIGO)
);
CREATE INDEX IX_TAB_TRANSP_WEB_CHAVE ON TAB_TRANSP_WEB (EXERCICIO, ENTIDADE, GRUPO, SUBGRUPO, CODIGOREL);

/* Users' report layouts. */
CREATE TABLE RB_RELATORIOS (
    PK_RB_RELATORIOS  BIGINT NOT NULL,
    DB                INTEGER,
    PASTA             INTEGER NOT NULL,
    CODIGO            INTEGER NOT NULL,
    NOME              VARCHAR(60) NOT NULL,
    TAMANHO           INTEGER,
    TIPO              INTEGER NOT NULL,
    MODIFICADO        DOUBLE PRECISION NOT NULL,
    EXCLUIDO          DOUBLE PRECISION,
    LAYOUT            BLOB SUB_TYPE 0 SEGMENT SIZE 4096,
    FORMULARIO        VARCHAR(100),
    PADRAO            VARCHAR(1),
    COMPONENTE        VARCHAR(100),
    CHAVE_VELTRANA    INTEGER,
    CONSTRAINT PK_RB_RELATORIOS PRIMARY KEY (PK_RB_RELATORIOS)
);
CREATE INDEX IX_RB_RELATORIOS_FORM ON RB_RELATORIOS (FORMULARIO, COMPONENTE);

/* Audit trail: rows written by the program (table mode) or by the database's own
   triggers and ADDLOG (trigger mode). */
CREATE TABLE LOG_DB (
    PK_LOG_DB         BIGINT NOT NULL,
    DATAHORA          TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    USUARIO           VARCHAR(255),
    CPF               VARCHAR(18),
    ACAO              VARCHAR(20),
    TABELA            VARCHAR(63),
    LOG               BLOB SUB_TYPE 1 SEGMENT SIZE 4096,
    SQL               BLOB SUB_TYPE 1 SEGMENT SIZE 4096,
    CAMINHOARQ        VARCHAR(500),
    NOMEARQ           VARCHAR(255),
    VERSAOARQ         VARCHAR(30),
    COMPUTADOR        VARCHAR(100),
    USUARIO_SO        VARCHAR(100),
    CONSTRAINT PK_LOG_DB PRIMARY KEY (PK_LOG_DB)
);
CREATE INDEX IX_LOG_DB_DATAHORA ON LOG_DB (DATAHORA);

/* ---------------------------------------------------------------- key triggers */

SET TERM ^ ;

CREATE TRIGGER BI_CONDIA_TCE FOR CONDIA_TCE ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.PK_CONDIA_TCE IS NULL OR NEW.PK_CONDIA_TCE <= 0) THEN
    NEW.PK_CONDIA_TCE = NEXT VALUE FOR GEN_CONDIA_TCE;
END^

CREATE TRIGGER BI_AUTORCAM FOR AUTORCAM ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.PK_AUTORCAM IS NULL OR NEW.PK_AUTORCAM <= 0) THEN
    NEW.PK_AUTORCAM = NEXT VALUE FOR GEN_AUTORCAM;
END^

CREATE TRIGGER BI_CONFIG_TAVU FOR CONFIG_TAVU ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.PK_CONFIG_TAVU IS NULL OR NEW.PK_CONFIG_TAVU <= 0) THEN
    NEW.PK_CONFIG_TAVU = NEXT VALUE FOR GEN_CONFIG_TAVU;
END^

CREATE TRIGGER BI_TAB_TRANSP_WEB FOR TAB_TRANSP_WEB ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  /* The program sends CODIGO 0 on a new publication. */
  IF (NEW.CODIGO IS NULL OR NEW.CODIGO <= 0) THEN
    NEW.CODIGO = NEXT VALUE FOR GEN_TAB_TRANSP_WEB;
END^

CREATE TRIGGER BI_RB_RELATORIOS FOR RB_RELATORIOS ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.PK_RB_RELATORIOS IS NULL OR NEW.PK_RB_RELATORIOS <= 0) THEN
    NEW.PK_RB_RELATORIOS = NEXT VALUE FOR GEN_RB_RELATORIOS;
END^

CREATE TRIGGER BI_LOG_DB FOR LOG_DB ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.PK_LOG_DB IS NULL OR NEW.PK_LOG_DB <= 0) THEN
    NEW.PK_LOG_DB = NEXT VALUE FOR GEN_LOG_DB;
  IF (NEW.DATAHORA IS NULL) THEN
    NEW.DATAHORA = CURRENT_TIMESTAMP;
END^

CREATE TRIGGER BI_DESPES FOR DESPES ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.PKEMP IS NULL OR NEW.PKEMP <= 0) THEN
    NEW.PKEMP = NEXT VALUE FOR GEN_DESPES;
END^

/* ---------------------------------------------------------------- procedures */

/* Session context read by the suite's triggers and by ADDLOG:
   EXECUTE PROCEDURE SET_CONTEXTO('SESSION_USER', 'MARIA') sets the USER_SESSION context
   variable SESSION_USER for the rest of the attachment. Variables used: the entity
   ('_DB'), SESSION_LOG ('S'/'N'), SESSION_USER, SESSION_CPF, SESSION_EXCEPT_TABLES
   ('A;B;C'), SESSION_WEB, SESSION_PROCESSO_CAM, SESSION_PROCESSO_NOME,
   SESSION_PROCESSO_VRS, SESSION_COMPUTADOR, SESSION_TIPOCNX, SESSION_USER_SO,
   SESSION_CONECTADO_FB. */
CREATE PROCEDURE SET_CONTEXTO (
    VARIAVEL VARCHAR(80),
    VALOR    VARCHAR(1000))
AS
BEGIN
  /* A context value holds at most 255 characters. */
  RDB$SET_CONTEXT('USER_SESSION', UPPER(TRIM(VARIAVEL)), SUBSTRING(VALOR FROM 1 FOR 255));
END^

/* Explicit text for the audit trail (EXECUTE PROCEDURE ADDLOG(:TEXTO, 'MSG', NULL, -1)):
   one LOG_DB row with the session's user, CPF, program and computer as SET_CONTEXTO left
   them (SESSION_USER, SESSION_CPF, SESSION_PROCESSO_*, SESSION_COMPUTADOR,
   SESSION_USER_SO). The database number DB is used by the multi-entity structure only. */
CREATE PROCEDURE ADDLOG (
    TEXTOLOG BLOB SUB_TYPE 1,
    ACAO     VARCHAR(20),
    TABELA   VARCHAR(63),
    DB       INTEGER)
AS
BEGIN
  /* Context values hold the bytes SET_CONTEXTO was given, in the database's code page. */
  INSERT INTO LOG_DB (USUARIO, CPF, ACAO, TABELA, LOG, CAMINHOARQ, NOMEARQ, VERSAOARQ,
                      COMPUTADOR, USUARIO_SO)
  VALUES (
    COALESCE(CAST(RDB$GET_CONTEXT('USER_SESSION', 'SESSION_USER') AS VARCHAR(255) CHARACTER SET WIN1252), CAST(CURRENT_USER AS VARCHAR(63) CHARACTER SET WIN1252)),
    SUBSTRING(CAST(RDB$GET_CONTEXT('USER_SESSION', 'SESSION_CPF') AS VARCHAR(255) CHARACTER SET WIN1252) FROM 1 FOR 18),
    COALESCE(UPPER(TRIM(:ACAO)), 'MSG'),
    UPPER(TRIM(:TABELA)),
    :TEXTOLOG,
    SUBSTRING(CAST(RDB$GET_CONTEXT('USER_SESSION', 'SESSION_PROCESSO_CAM') AS VARCHAR(255) CHARACTER SET WIN1252) FROM 1 FOR 500),
    SUBSTRING(CAST(RDB$GET_CONTEXT('USER_SESSION', 'SESSION_PROCESSO_NOME') AS VARCHAR(255) CHARACTER SET WIN1252) FROM 1 FOR 255),
    SUBSTRING(CAST(RDB$GET_CONTEXT('USER_SESSION', 'SESSION_PROCESSO_VRS') AS VARCHAR(255) CHARACTER SET WIN1252) FROM 1 FOR 30),
    SUBSTRING(CAST(RDB$GET_CONTEXT('USER_SESSION', 'SESSION_COMPUTADOR') AS VARCHAR(255) CHARACTER SET WIN1252) FROM 1 FOR 100),
    SUBSTRING(CAST(RDB$GET_CONTEXT('USER_SESSION', 'SESSION_USER_SO') AS VARCHAR(255) CHARACTER SET WIN1252) FROM 1 FOR 100));
END^

/* Next key(s) of a table: SELECT ID FROM GEN_PK('TABELA', n) advances GEN_<TABELA> by n
   and answers the last value handed out. The generator must exist: its name is looked up
   in the catalogue first, so no text of the caller ever becomes part of a statement. */
CREATE EXCEPTION E_GEN_PK 'Gerador de chave inexistente para a tabela'^

CREATE PROCEDURE GEN_PK (
    TABELA VARCHAR(63),
    QTD    INTEGER)
RETURNS (
    ID     BIGINT)
AS
DECLARE VARIABLE GERADOR VARCHAR(70);
BEGIN
  GERADOR = 'GEN_' || UPPER(TRIM(TABELA));
  IF (NOT EXISTS(SELECT 1 FROM RDB$GENERATORS G WHERE G.RDB$GENERATOR_NAME = :GERADOR)) THEN
    EXCEPTION E_GEN_PK 'Gerador de chave inexistente para a tabela ' || UPPER(TRIM(TABELA));
  EXECUTE STATEMENT 'SELECT GEN_ID("' || GERADOR || '", ' || COALESCE(QTD, 1) || ') FROM RDB$DATABASE'
    INTO :ID;
  SUSPEND;
END^

SET TERM ; ^

/* ---------------------------------------------------------------- initial rows */

INSERT INTO VERSAO (NROSCRIPT) VALUES (15343);

COMMIT;
