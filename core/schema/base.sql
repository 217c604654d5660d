-- Main database of tsk_fb: tables and generators in the shape that older
-- installations have. The upgrade steps of the program (FControlVers) add the
-- remaining columns and the generator atol on top of this, exactly as they do
-- on a database in the field, so a freshly built file and an upgraded one end
-- up identical.
--
-- Conventions kept by every table:
-- * Identifiers and references are NUMERIC(12,2) holding whole numbers, taken
--   from a generator before the insert (most tables share deti).
-- * Money, prices, quantities and percentages are NUMERIC(15,2): the program
--   stores them rounded to two decimals. Flags, levels, type codes, counters,
--   months and years are NUMERIC(12,2).
-- * Text is fixed-width CHAR in the database's default WIN1251 and is trimmed
--   on every read. A name that lists filter by text has an upper-case twin
--   (name2, fio2, kod2, note2, adres3) written together with it.
-- * Many rows are born holding only their id and are filled by an editor
--   later. Numbers therefore default to 0 and text to the empty string, so
--   that such a row reads as "nothing chosen" and filters of the form
--   "flag <> 1" or "ref = 0" treat it like any other row. Dates have no
--   default: a missing date is an empty date.
-- * Only full-line comments: the script loader splits statements at a semicolon
--   that ends a line.

-- ---------------------------------------------------------------- generators

CREATE GENERATOR deti;
CREATE GENERATOR obuser;
CREATE GENERATOR kart;
CREATE GENERATOR org;
CREATE GENERATOR tt;
CREATE GENERATOR pod;
CREATE GENERATOR dog;
CREATE GENERATOR med;
CREATE GENERATOR cen;
CREATE GENERATOR patent;
CREATE GENERATOR patobrt;
CREATE GENERATOR tabel;

-- ------------------------------------------------------------ core settings

-- Reporting period and stock-document settings. Exactly one row, read with
-- "select * from config" and updated without a condition.
CREATE TABLE config (
    mes      NUMERIC(12,2) DEFAULT 0,
    god      NUMERIC(12,2) DEFAULT 0,
    org      CHAR(100) DEFAULT '',
    invnum   NUMERIC(12,2) DEFAULT 0,
    invpref  CHAR(20) DEFAULT '',
    invsuf   CHAR(20) DEFAULT '',
    kod1     NUMERIC(12,2) DEFAULT 0,
    kod2     NUMERIC(12,2) DEFAULT 0,
    kod3     NUMERIC(12,2) DEFAULT 0,
    kod4     NUMERIC(12,2) DEFAULT 0,
    kod5     NUMERIC(12,2) DEFAULT 0,
    kod6     NUMERIC(12,2) DEFAULT 0,
    vkod1    NUMERIC(12,2) DEFAULT 0,
    vkod2    NUMERIC(12,2) DEFAULT 0,
    vkod3    NUMERIC(12,2) DEFAULT 0,
    vkod4    NUMERIC(12,2) DEFAULT 0
);

-- Organisation requisites, document counters and the version marker
-- (fontname). Exactly one row. opengruppa, oplata1, oplata2, svyvod, atoldir
-- and atolfname are added by the upgrade steps.
CREATE TABLE config2 (
    name      CHAR(100) DEFAULT '',
    inn       CHAR(20) DEFAULT '',
    kpp       CHAR(20) DEFAULT '',
    adres     CHAR(100) DEFAULT '',
    adres2    CHAR(100) DEFAULT '',
    phone     CHAR(50) DEFAULT '',
    ogrn      CHAR(25) DEFAULT '',
    rukovod   CHAR(60) DEFAULT '',
    doljnruk  CHAR(60) DEFAULT '',
    glbuh     CHAR(60) DEFAULT '',
    kassir    CHAR(60) DEFAULT '',
    bank      CHAR(100) DEFAULT '',
    bik       CHAR(30) DEFAULT '',
    ksc       CHAR(30) DEFAULT '',
    rsc       CHAR(30) DEFAULT '',
    gorod     CHAR(30) DEFAULT '',
    vlice     CHAR(100) DEFAULT '',
    vliced    CHAR(100) DEFAULT '',
    vlicefio  CHAR(100) DEFAULT '',
    numscet   NUMERIC(12,2) DEFAULT 1,
    numakt    NUMERIC(12,2) DEFAULT 1,
    numscf    NUMERIC(12,2) DEFAULT 1,
    fontname  CHAR(30) DEFAULT ''
);

-- Users. passw holds an Argon2id hash string (salt and digest together).
-- Empty means no password. A new user gets level 1, as the users window
-- creates them: level 0 is never given by default.
CREATE TABLE userp (
    id      NUMERIC(12,2) NOT NULL,
    login   CHAR(50) DEFAULT '',
    passw   CHAR(128) DEFAULT '',
    fam     CHAR(50) DEFAULT '',
    im      CHAR(50) DEFAULT '',
    ot      CHAR(50) DEFAULT '',
    uroven  NUMERIC(12,2) DEFAULT 1,
    CONSTRAINT pk_userp PRIMARY KEY (id)
);

-- One row per login. timeend stays empty when the program did not end
-- normally. The login insert names only id, iduser and timestart, so
-- datstart, which orders the user's history, is stamped by the server.
CREATE TABLE obuser (
    id         NUMERIC(12,2) NOT NULL,
    iduser     NUMERIC(12,2) DEFAULT 0,
    timestart  TIMESTAMP,
    timeend    TIMESTAMP,
    datstart   TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    CONSTRAINT pk_obuser PRIMARY KEY (id)
);

-- Files attached to an employee (idkart) or a candidate (idkand), stored
-- byte for byte.
CREATE TABLE filearchiv (
    id        NUMERIC(12,2) NOT NULL,
    idkart    NUMERIC(12,2) DEFAULT 0,
    idkand    NUMERIC(12,2) DEFAULT 0,
    filename  CHAR(250) DEFAULT '',
    note      CHAR(250) DEFAULT '',
    fsize     CHAR(20) DEFAULT '',
    poletext  BLOB SUB_TYPE 0,
    CONSTRAINT pk_filearchiv PRIMARY KEY (id)
);

-- ------------------------------------------------------------------ personnel

-- Employer, its trade points (branches) and their divisions.
CREATE TABLE org (
    id     NUMERIC(12,2) NOT NULL,
    name   CHAR(100) DEFAULT '',
    name2  CHAR(100) DEFAULT '',
    CONSTRAINT pk_org PRIMARY KEY (id)
);

CREATE TABLE tt (
    id     NUMERIC(12,2) NOT NULL,
    idorg  NUMERIC(12,2) DEFAULT 0,
    name   CHAR(100) DEFAULT '',
    name2  CHAR(100) DEFAULT '',
    CONSTRAINT pk_tt PRIMARY KEY (id)
);

CREATE TABLE pod (
    id     NUMERIC(12,2) NOT NULL,
    idtt   NUMERIC(12,2) DEFAULT 0,
    name   CHAR(100) DEFAULT '',
    name2  CHAR(100) DEFAULT '',
    CONSTRAINT pk_pod PRIMARY KEY (id)
);

-- Employee cards. Row 0 is the "nobody" placeholder that the warehouse lists
-- join to. The name fields take up to 41 characters (the card keeps the first
-- letter and up to 40 more), so they are 50 wide and fio2, the three joined by
-- blanks, 160. strana is "643" or the code, three blanks and a country name.
-- A new card is entitled to 28 vacation days a year.
CREATE TABLE kart (
    id        NUMERIC(12,2) NOT NULL,
    fam       CHAR(50) DEFAULT '',
    im        CHAR(50) DEFAULT '',
    ot        CHAR(50) DEFAULT '',
    fio2      CHAR(160) DEFAULT '',
    birthday  DATE,
    pol       CHAR(1) DEFAULT '',
    phone     CHAR(50) DEFAULT '',
    phone2    CHAR(50) DEFAULT '',
    email     CHAR(60) DEFAULT '',
    obraz     CHAR(100) DEFAULT '',
    inn       CHAR(20) DEFAULT '',
    npfr      CHAR(20) DEFAULT '',
    strana    CHAR(110) DEFAULT '',
    datreg    DATE,
    adres     CHAR(250) DEFAULT '',
    adres2    CHAR(250) DEFAULT '',
    tuvoln    NUMERIC(12,2) DEFAULT 0,
    datuvoln  DATE,
    pricina   CHAR(250) DEFAULT '',
    nprikaz   CHAR(30) DEFAULT '',
    dprikaz   DATE,
    nprikaz2  CHAR(30) DEFAULT '',
    dprikaz2  DATE,
    note      CHAR(250) DEFAULT '',
    kontur    NUMERIC(12,2) DEFAULT 0,
    vysluga   NUMERIC(12,2) DEFAULT 0,
    ig        NUMERIC(12,2) DEFAULT 0,
    datstaj   DATE,
    doljnost  CHAR(100) DEFAULT '',
    idpod     NUMERIC(12,2) DEFAULT 0,
    sum5      NUMERIC(15,2) DEFAULT 0,
    sum6      NUMERIC(15,2) DEFAULT 0,
    koddoc    CHAR(4) DEFAULT '',
    ser1      CHAR(20) DEFAULT '',
    pass      CHAR(20) DEFAULT '',
    datvyd    DATE,
    vydan     CHAR(150) DEFAULT '',
    nls       NUMERIC(12,2) DEFAULT 0,
    nday      NUMERIC(12,2) DEFAULT 28,
    nday2     NUMERIC(12,2) DEFAULT 0,
    nday3     NUMERIC(12,2) DEFAULT 0,
    CONSTRAINT pk_kart PRIMARY KEY (id)
);

-- Positions, a small directory.
CREATE TABLE doljnost (
    id     NUMERIC(12,2) NOT NULL,
    name   CHAR(100) DEFAULT '',
    name2  CHAR(100) DEFAULT '',
    CONSTRAINT pk_doljnost PRIMARY KEY (id)
);

-- Employees' children.
CREATE TABLE deti (
    id        NUMERIC(12,2) NOT NULL,
    idkart    NUMERIC(12,2) DEFAULT 0,
    name      CHAR(150) DEFAULT '',
    birthday  DATE,
    CONSTRAINT pk_deti PRIMARY KEY (id)
);

-- Medical books (typemed 0) and medical policies (typemed 1).
CREATE TABLE med (
    id       NUMERIC(12,2) NOT NULL,
    idkart   NUMERIC(12,2) DEFAULT 0,
    typemed  NUMERIC(12,2) DEFAULT 0,
    ser      CHAR(20) DEFAULT '',
    num      CHAR(30) DEFAULT '',
    dat      DATE,
    datend   DATE,
    dkomis   DATE,
    summa    NUMERIC(15,2) DEFAULT 0,
    proc     NUMERIC(15,2) DEFAULT 0,
    mes      NUMERIC(12,2) DEFAULT 0,
    tclose   NUMERIC(12,2) DEFAULT 0,
    CONSTRAINT pk_med PRIMARY KEY (id)
);

-- Employment contracts. nls links the payroll program's service record.
CREATE TABLE dog (
    id      NUMERIC(12,2) NOT NULL,
    idkart  NUMERIC(12,2) DEFAULT 0,
    idpod   NUMERIC(12,2) DEFAULT 0,
    num     CHAR(30) DEFAULT '',
    doljn   CHAR(100) DEFAULT '',
    dat     DATE,
    datend  DATE,
    tarif   NUMERIC(15,2) DEFAULT 0,
    tarif2  NUMERIC(15,2) DEFAULT 0,
    tarif3  NUMERIC(15,2) DEFAULT 0,
    norma4  NUMERIC(15,2) DEFAULT 0,
    ttype   NUMERIC(12,2) DEFAULT 0,
    tvyvod  NUMERIC(12,2) DEFAULT 0,
    tclose  NUMERIC(12,2) DEFAULT 0,
    nls     NUMERIC(12,2) DEFAULT 0,
    CONSTRAINT pk_dog PRIMARY KEY (id)
);

-- Tariff changes of a contract: the four values before and after.
CREATE TABLE history (
    id       NUMERIC(12,2) NOT NULL,
    iddog    NUMERIC(12,2) DEFAULT 0,
    dat      DATE,
    tarif    NUMERIC(15,2) DEFAULT 0,
    tarif2   NUMERIC(15,2) DEFAULT 0,
    tarif3   NUMERIC(15,2) DEFAULT 0,
    tarif4   NUMERIC(15,2) DEFAULT 0,
    ntarif   NUMERIC(15,2) DEFAULT 0,
    ntarif2  NUMERIC(15,2) DEFAULT 0,
    ntarif3  NUMERIC(15,2) DEFAULT 0,
    ntarif4  NUMERIC(15,2) DEFAULT 0,
    CONSTRAINT pk_history PRIMARY KEY (id)
);

-- Excluded periods (typer 1) and vacations taken (typer 2).
CREATE TABLE otpusk (
    id       NUMERIC(12,2) NOT NULL,
    idkart   NUMERIC(12,2) DEFAULT 0,
    typer    NUMERIC(12,2) DEFAULT 0,
    d1       DATE,
    d2       DATE,
    note     CHAR(250) DEFAULT '',
    nprikaz  CHAR(30) DEFAULT '',
    dprikaz  DATE,
    summa    NUMERIC(15,2) DEFAULT 0,
    CONSTRAINT pk_otpusk PRIMARY KEY (id)
);

-- Material values and their issue to employees.
CREATE TABLE cen (
    id    NUMERIC(12,2) NOT NULL,
    name  CHAR(100) DEFAULT '',
    CONSTRAINT pk_cen PRIMARY KEY (id)
);

CREATE TABLE cenob (
    id       NUMERIC(12,2) NOT NULL,
    idkart   NUMERIC(12,2) DEFAULT 0,
    idcen    NUMERIC(12,2) DEFAULT 0,
    datvyd   DATE,
    datsdal  DATE,
    tclose   NUMERIC(12,2) DEFAULT 0,
    CONSTRAINT pk_cenob PRIMARY KEY (id)
);

-- Countries, filled from the country classifier by the service window.
CREATE TABLE strana (
    kod   NUMERIC(12,2) NOT NULL,
    name  CHAR(100) DEFAULT '',
    CONSTRAINT pk_strana PRIMARY KEY (kod)
);

-- Work patents and their payments.
CREATE TABLE patent (
    id      NUMERIC(12,2) NOT NULL,
    idkart  NUMERIC(12,2) DEFAULT 0,
    ser     CHAR(20) DEFAULT '',
    num     CHAR(30) DEFAULT '',
    dat     DATE,
    datend  DATE,
    tclose  NUMERIC(12,2) DEFAULT 0,
    CONSTRAINT pk_patent PRIMARY KEY (id)
);

CREATE TABLE patobrt (
    id        NUMERIC(12,2) NOT NULL,
    idpat     NUMERIC(12,2) DEFAULT 0,
    dat       DATE,
    datstart  DATE,
    datend    DATE,
    CONSTRAINT pk_patobrt PRIMARY KEY (id)
);

-- Candidates. iddoljn and idistok point at sprkand. A candidate saved without
-- a vacancy or a source keeps 0 there and is still listed through the row 0
-- of sprkand. idkart is the employee card the candidate became (NULL while
-- none): one card per candidate and one candidate per card, and deleting the
-- card clears the link.
CREATE TABLE kandidat (
    id        NUMERIC(12,2) NOT NULL,
    fam       CHAR(50) DEFAULT '',
    im        CHAR(50) DEFAULT '',
    ot        CHAR(50) DEFAULT '',
    fio2      CHAR(160) DEFAULT '',
    birthday  DATE,
    phone     CHAR(100) DEFAULT '',
    dat       DATE,
    resume1   CHAR(500) DEFAULT '',
    resume2   CHAR(500) DEFAULT '',
    datstaj   DATE,
    datstaj2  DATE,
    status    NUMERIC(12,2) DEFAULT 0,
    pricina   CHAR(250) DEFAULT '',
    resultat  NUMERIC(12,2) DEFAULT 0,
    iddoljn   NUMERIC(12,2) DEFAULT 0,
    idistok   NUMERIC(12,2) DEFAULT 0,
    rpo       CHAR(250) DEFAULT '',
    stavka0   NUMERIC(15,2) DEFAULT 0,
    note      CHAR(250) DEFAULT '',
    idkart    NUMERIC(12,2),
    CONSTRAINT pk_kandidat PRIMARY KEY (id),
    CONSTRAINT fk_kandidat_kart FOREIGN KEY (idkart) REFERENCES kart (id) ON DELETE SET NULL
);

-- Candidate directories: vacancies (ttype 1) and sources (ttype 2).
CREATE TABLE sprkand (
    id     NUMERIC(12,2) NOT NULL,
    ttype  NUMERIC(12,2) DEFAULT 0,
    name   CHAR(100) DEFAULT '',
    name2  CHAR(100) DEFAULT '',
    CONSTRAINT pk_sprkand PRIMARY KEY (id)
);

-- -------------------------------------------------------- timesheet, payroll

-- One row per employee, division, month and year: the day codes and hours of
-- the timesheet and the month's accruals. kodN/nN are the first code and its
-- hours of day N, dkodN/mN the second. idn1..idn6 link the payroll program's
-- ledger records of the six accrual kinds.
CREATE TABLE tabel (
    id       NUMERIC(12,2) NOT NULL,
    idkart   NUMERIC(12,2) DEFAULT 0,
    idpod    NUMERIC(12,2) DEFAULT 0,
    mes      NUMERIC(12,2) DEFAULT 0,
    god      NUMERIC(12,2) DEFAULT 0,
    tvyvod   NUMERIC(12,2) DEFAULT 0,
    doljn    CHAR(100) DEFAULT '',
    kod1     CHAR(10) DEFAULT '',
    kod2     CHAR(10) DEFAULT '',
    kod3     CHAR(10) DEFAULT '',
    kod4     CHAR(10) DEFAULT '',
    kod5     CHAR(10) DEFAULT '',
    kod6     CHAR(10) DEFAULT '',
    kod7     CHAR(10) DEFAULT '',
    kod8     CHAR(10) DEFAULT '',
    kod9     CHAR(10) DEFAULT '',
    kod10    CHAR(10) DEFAULT '',
    kod11    CHAR(10) DEFAULT '',
    kod12    CHAR(10) DEFAULT '',
    kod13    CHAR(10) DEFAULT '',
    kod14    CHAR(10) DEFAULT '',
    kod15    CHAR(10) DEFAULT '',
    kod16    CHAR(10) DEFAULT '',
    kod17    CHAR(10) DEFAULT '',
    kod18    CHAR(10) DEFAULT '',
    kod19    CHAR(10) DEFAULT '',
    kod20    CHAR(10) DEFAULT '',
    kod21    CHAR(10) DEFAULT '',
    kod22    CHAR(10) DEFAULT '',
    kod23    CHAR(10) DEFAULT '',
    kod24    CHAR(10) DEFAULT '',
    kod25    CHAR(10) DEFAULT '',
    kod26    CHAR(10) DEFAULT '',
    kod27    CHAR(10) DEFAULT '',
    kod28    CHAR(10) DEFAULT '',
    kod29    CHAR(10) DEFAULT '',
    kod30    CHAR(10) DEFAULT '',
    kod31    CHAR(10) DEFAULT '',
    n1       NUMERIC(15,2) DEFAULT 0,
    n2       NUMERIC(15,2) DEFAULT 0,
    n3       NUMERIC(15,2) DEFAULT 0,
    n4       NUMERIC(15,2) DEFAULT 0,
    n5       NUMERIC(15,2) DEFAULT 0,
    n6       NUMERIC(15,2) DEFAULT 0,
    n7       NUMERIC(15,2) DEFAULT 0,
    n8       NUMERIC(15,2) DEFAULT 0,
    n9       NUMERIC(15,2) DEFAULT 0,
    n10      NUMERIC(15,2) DEFAULT 0,
    n11      NUMERIC(15,2) DEFAULT 0,
    n12      NUMERIC(15,2) DEFAULT 0,
    n13      NUMERIC(15,2) DEFAULT 0,
    n14      NUMERIC(15,2) DEFAULT 0,
    n15      NUMERIC(15,2) DEFAULT 0,
    n16      NUMERIC(15,2) DEFAULT 0,
    n17      NUMERIC(15,2) DEFAULT 0,
    n18      NUMERIC(15,2) DEFAULT 0,
    n19      NUMERIC(15,2) DEFAULT 0,
    n20      NUMERIC(15,2) DEFAULT 0,
    n21      NUMERIC(15,2) DEFAULT 0,
    n22      NUMERIC(15,2) DEFAULT 0,
    n23      NUMERIC(15,2) DEFAULT 0,
    n24      NUMERIC(15,2) DEFAULT 0,
    n25      NUMERIC(15,2) DEFAULT 0,
    n26      NUMERIC(15,2) DEFAULT 0,
    n27      NUMERIC(15,2) DEFAULT 0,
    n28      NUMERIC(15,2) DEFAULT 0,
    n29      NUMERIC(15,2) DEFAULT 0,
    n30      NUMERIC(15,2) DEFAULT 0,
    n31      NUMERIC(15,2) DEFAULT 0,
    dkod1    CHAR(10) DEFAULT '',
    dkod2    CHAR(10) DEFAULT '',
    dkod3    CHAR(10) DEFAULT '',
    dkod4    CHAR(10) DEFAULT '',
    dkod5    CHAR(10) DEFAULT '',
    dkod6    CHAR(10) DEFAULT '',
    dkod7    CHAR(10) DEFAULT '',
    dkod8    CHAR(10) DEFAULT '',
    dkod9    CHAR(10) DEFAULT '',
    dkod10   CHAR(10) DEFAULT '',
    dkod11   CHAR(10) DEFAULT '',
    dkod12   CHAR(10) DEFAULT '',
    dkod13   CHAR(10) DEFAULT '',
    dkod14   CHAR(10) DEFAULT '',
    dkod15   CHAR(10) DEFAULT '',
    dkod16   CHAR(10) DEFAULT '',
    dkod17   CHAR(10) DEFAULT '',
    dkod18   CHAR(10) DEFAULT '',
    dkod19   CHAR(10) DEFAULT '',
    dkod20   CHAR(10) DEFAULT '',
    dkod21   CHAR(10) DEFAULT '',
    dkod22   CHAR(10) DEFAULT '',
    dkod23   CHAR(10) DEFAULT '',
    dkod24   CHAR(10) DEFAULT '',
    dkod25   CHAR(10) DEFAULT '',
    dkod26   CHAR(10) DEFAULT '',
    dkod27   CHAR(10) DEFAULT '',
    dkod28   CHAR(10) DEFAULT '',
    dkod29   CHAR(10) DEFAULT '',
    dkod30   CHAR(10) DEFAULT '',
    dkod31   CHAR(10) DEFAULT '',
    m1       NUMERIC(15,2) DEFAULT 0,
    m2       NUMERIC(15,2) DEFAULT 0,
    m3       NUMERIC(15,2) DEFAULT 0,
    m4       NUMERIC(15,2) DEFAULT 0,
    m5       NUMERIC(15,2) DEFAULT 0,
    m6       NUMERIC(15,2) DEFAULT 0,
    m7       NUMERIC(15,2) DEFAULT 0,
    m8       NUMERIC(15,2) DEFAULT 0,
    m9       NUMERIC(15,2) DEFAULT 0,
    m10      NUMERIC(15,2) DEFAULT 0,
    m11      NUMERIC(15,2) DEFAULT 0,
    m12      NUMERIC(15,2) DEFAULT 0,
    m13      NUMERIC(15,2) DEFAULT 0,
    m14      NUMERIC(15,2) DEFAULT 0,
    m15      NUMERIC(15,2) DEFAULT 0,
    m16      NUMERIC(15,2) DEFAULT 0,
    m17      NUMERIC(15,2) DEFAULT 0,
    m18      NUMERIC(15,2) DEFAULT 0,
    m19      NUMERIC(15,2) DEFAULT 0,
    m20      NUMERIC(15,2) DEFAULT 0,
    m21      NUMERIC(15,2) DEFAULT 0,
    m22      NUMERIC(15,2) DEFAULT 0,
    m23      NUMERIC(15,2) DEFAULT 0,
    m24      NUMERIC(15,2) DEFAULT 0,
    m25      NUMERIC(15,2) DEFAULT 0,
    m26      NUMERIC(15,2) DEFAULT 0,
    m27      NUMERIC(15,2) DEFAULT 0,
    m28      NUMERIC(15,2) DEFAULT 0,
    m29      NUMERIC(15,2) DEFAULT 0,
    m30      NUMERIC(15,2) DEFAULT 0,
    m31      NUMERIC(15,2) DEFAULT 0,
    dayotr   NUMERIC(12,2) DEFAULT 0,
    itogo    NUMERIC(15,2) DEFAULT 0,
    dayotr1  NUMERIC(12,2) DEFAULT 0,
    casotr1  NUMERIC(15,2) DEFAULT 0,
    tarif    NUMERIC(15,2) DEFAULT 0,
    tarif2   NUMERIC(15,2) DEFAULT 0,
    summa    NUMERIC(15,2) DEFAULT 0,
    tarif3   NUMERIC(15,2) DEFAULT 0,
    norma4   NUMERIC(15,2) DEFAULT 0,
    summa2   NUMERIC(15,2) DEFAULT 0,
    sdelt    NUMERIC(15,2) DEFAULT 0,
    sdelk    NUMERIC(15,2) DEFAULT 0,
    sdeln    NUMERIC(15,2) DEFAULT 0,
    procee   NUMERIC(15,2) DEFAULT 0,
    boln     NUMERIC(15,2) DEFAULT 0,
    otpusk   NUMERIC(15,2) DEFAULT 0,
    plus     NUMERIC(15,2) DEFAULT 0,
    avans    NUMERIC(15,2) DEFAULT 0,
    gsm      NUMERIC(15,2) DEFAULT 0,
    tekvyp   NUMERIC(15,2) DEFAULT 0,
    nalog    NUMERIC(15,2) DEFAULT 0,
    minus    NUMERIC(15,2) DEFAULT 0,
    idn1     NUMERIC(12,2) DEFAULT 0,
    idn2     NUMERIC(12,2) DEFAULT 0,
    idn3     NUMERIC(12,2) DEFAULT 0,
    idn4     NUMERIC(12,2) DEFAULT 0,
    idn5     NUMERIC(12,2) DEFAULT 0,
    idn6     NUMERIC(12,2) DEFAULT 0,
    CONSTRAINT pk_tabel PRIMARY KEY (id)
);

-- Closed periods: god is the key year * 100 + month, zakr 1 = closed. A
-- missing row means the month is open.
CREATE TABLE zakrgod (
    god   NUMERIC(12,2) NOT NULL,
    zakr  NUMERIC(12,2) DEFAULT 0,
    CONSTRAINT pk_zakrgod PRIMARY KEY (god)
);

-- Daily orders per employee, division and date.
CREATE TABLE daysdeln (
    id      NUMERIC(12,2) NOT NULL,
    idkart  NUMERIC(12,2) DEFAULT 0,
    idpod   NUMERIC(12,2) DEFAULT 0,
    dat     DATE,
    kolvo   NUMERIC(15,2) DEFAULT 0,
    CONSTRAINT pk_daysdeln PRIMARY KEY (id)
);

-- ---------------------------------------------------------------- catalogue

-- Goods and services (usl 1 = service). price 0 = shown in the price list.
-- kod holds what the goods import reads into its 30-character code field.
-- The producer code (kod5, kod52), the cash-register code (atolkod), its
-- change mark (atolok) and the names' width of 101 come with the upgrade.
CREATE TABLE tovar (
    id        NUMERIC(12,2) NOT NULL,
    idgruppa  NUMERIC(12,2) DEFAULT 0,
    name      CHAR(100) DEFAULT '',
    name2     CHAR(100) DEFAULT '',
    kod       CHAR(30) DEFAULT '',
    kod2      CHAR(30) DEFAULT '',
    edizm     CHAR(20) DEFAULT '',
    stnds     NUMERIC(15,2) DEFAULT 0,
    cenar     NUMERIC(15,2) DEFAULT 0,
    price     NUMERIC(12,2) DEFAULT 0,
    usl       NUMERIC(12,2) DEFAULT 0,
    CONSTRAINT pk_tovar PRIMARY KEY (id)
);

-- Groups of goods (usl 0) and of services (usl 1), filed in sections.
CREATE TABLE gruppat (
    id        NUMERIC(12,2) NOT NULL,
    name      CHAR(100) DEFAULT '',
    name2     CHAR(100) DEFAULT '',
    idrazdel  NUMERIC(12,2) DEFAULT 0,
    usl       NUMERIC(12,2) DEFAULT 0,
    CONSTRAINT pk_gruppat PRIMARY KEY (id)
);

CREATE TABLE razdel (
    id     NUMERIC(12,2) NOT NULL,
    name   CHAR(100) DEFAULT '',
    name2  CHAR(100) DEFAULT '',
    CONSTRAINT pk_razdel PRIMARY KEY (id)
);

-- Sale price history: one row per change of price or VAT rate of an item.
CREATE TABLE cenar (
    id        NUMERIC(12,2) NOT NULL,
    dat       DATE,
    idtovar   NUMERIC(12,2) DEFAULT 0,
    oldcenar  NUMERIC(15,2) DEFAULT 0,
    oldstnds  NUMERIC(15,2) DEFAULT 0,
    newcenar  NUMERIC(15,2) DEFAULT 0,
    newstnds  NUMERIC(15,2) DEFAULT 0,
    CONSTRAINT pk_cenar PRIMARY KEY (id)
);

-- ------------------------------------------------------------- stock ledger

-- Operation documents: ttype 1 receipt, 2 write-off, 3 transfer, 4 sale.
-- ttype2 1 marks a return from a buyer. psc/nsc/dsc and pscf/nscf/dscf are
-- the invoice and the VAT invoice of a sale, numbered from config2. The
-- warehouses (idsklad, idsklad2) and the received flag (oprix) come with the
-- upgrade.
CREATE TABLE oper (
    id        NUMERIC(12,2) NOT NULL,
    ttype     NUMERIC(12,2) DEFAULT 0,
    ttype2    NUMERIC(12,2) DEFAULT 0,
    dat       DATE,
    idpost    NUMERIC(12,2) DEFAULT 0,
    prodavec  NUMERIC(12,2) DEFAULT 0,
    oplata    NUMERIC(12,2) DEFAULT 0,
    oplaceno  NUMERIC(12,2) DEFAULT 0,
    summa     NUMERIC(15,2) DEFAULT 0,
    numdok    CHAR(50) DEFAULT '',
    datdok    DATE,
    note      CHAR(250) DEFAULT '',
    note2     CHAR(250) DEFAULT '',
    idprodaj  NUMERIC(12,2) DEFAULT 0,
    psc       NUMERIC(12,2) DEFAULT 0,
    nsc       NUMERIC(12,2) DEFAULT 0,
    dsc       DATE,
    pscf      NUMERIC(12,2) DEFAULT 0,
    nscf      NUMERIC(12,2) DEFAULT 0,
    dscf      DATE,
    CONSTRAINT pk_oper PRIMARY KEY (id)
);

-- Batches (goods cards): one lot of one item at one price, or (ttype -1,
-- idoper -1) the card through which a service is sold. plus, minus, perem1,
-- oi, idsklad1 and oi1 are derived by SetOi. idsklad1 and oi1 read -1 until a
-- warehouse holds a positive remainder. kac is printed on receipt notes and
-- filled by no window.
CREATE TABLE obrt (
    id         NUMERIC(12,2) NOT NULL,
    ttype      NUMERIC(12,2) DEFAULT 0,
    idtovar    NUMERIC(12,2) DEFAULT 0,
    idoper     NUMERIC(12,2) DEFAULT 0,
    idpost     NUMERIC(12,2) DEFAULT 0,
    idsobstv   NUMERIC(12,2) DEFAULT 0,
    dat        DATE,
    dokum      CHAR(50) DEFAULT '',
    kolvo      NUMERIC(15,2) DEFAULT 0,
    cena       NUMERIC(15,2) DEFAULT 0,
    stnds      NUMERIC(15,2) DEFAULT 0,
    note       CHAR(250) DEFAULT '',
    strana     CHAR(100) DEFAULT '',
    stranakod  CHAR(10) DEFAULT '',
    ntd        CHAR(50) DEFAULT '',
    idsklad    NUMERIC(12,2) DEFAULT 0,
    idmol      NUMERIC(12,2) DEFAULT 0,
    idsklad2   NUMERIC(12,2) DEFAULT 0,
    idmol2     NUMERIC(12,2) DEFAULT 0,
    plus       NUMERIC(15,2) DEFAULT 0,
    minus      NUMERIC(15,2) DEFAULT 0,
    perem1     NUMERIC(15,2) DEFAULT 0,
    oi         NUMERIC(15,2) DEFAULT 0,
    idsklad1   NUMERIC(12,2) DEFAULT -1,
    oi1        NUMERIC(15,2) DEFAULT -1,
    invnum     CHAR(50) DEFAULT '',
    sernum     CHAR(50) DEFAULT '',
    model      CHAR(100) DEFAULT '',
    kac        CHAR(30) DEFAULT '',
    CONSTRAINT pk_obrt PRIMARY KEY (id)
);

-- Movement lines: goods arrive on the [+] side (idsklad, idmol) and leave on
-- the [-] side (idsklad2, idmol2). A side that does not apply is 0. A return
-- line has a negative kolvo and idprodaj = the sold line.
CREATE TABLE obrt2 (
    id        NUMERIC(12,2) NOT NULL,
    idobrt    NUMERIC(12,2) DEFAULT 0,
    idoper    NUMERIC(12,2) DEFAULT 0,
    ttype     NUMERIC(12,2) DEFAULT 0,
    idsklad   NUMERIC(12,2) DEFAULT 0,
    idmol     NUMERIC(12,2) DEFAULT 0,
    idsklad2  NUMERIC(12,2) DEFAULT 0,
    idmol2    NUMERIC(12,2) DEFAULT 0,
    kolvo     NUMERIC(15,2) DEFAULT 0,
    dat       DATE,
    dokum     CHAR(50) DEFAULT '',
    note      CHAR(250) DEFAULT '',
    cenap     NUMERIC(15,2) DEFAULT 0,
    ndsp      NUMERIC(15,2) DEFAULT 0,
    idprodaj  NUMERIC(12,2) DEFAULT 0,
    CONSTRAINT pk_obrt2 PRIMARY KEY (id)
);

-- Balance of a batch in a warehouse, written only by SetOi.
CREATE TABLE foi (
    idobrt   NUMERIC(12,2) NOT NULL,
    idsklad  NUMERIC(12,2) NOT NULL,
    plus     NUMERIC(15,2) DEFAULT 0,
    minus    NUMERIC(15,2) DEFAULT 0,
    prod     NUMERIC(15,2) DEFAULT 0,
    perem1   NUMERIC(15,2) DEFAULT 0,
    perem2   NUMERIC(15,2) DEFAULT 0,
    oi       NUMERIC(15,2) DEFAULT 0,
    CONSTRAINT pk_foi PRIMARY KEY (idobrt, idsklad)
);

-- ---------------------------------------------------------------- payments

-- Payment kinds (cash desk, bank account ...). A reference 0 needs no row:
-- its name is always fetched by a sub-select.
CREATE TABLE oplata (
    id     NUMERIC(12,2) NOT NULL,
    name   CHAR(100) DEFAULT '',
    name2  CHAR(100) DEFAULT '',
    CONSTRAINT pk_oplata PRIMARY KEY (id)
);

-- Payment records: ttype 1 incoming, 2 outgoing. summa is always positive.
CREATE TABLE oboplata (
    id      NUMERIC(12,2) NOT NULL,
    dat     DATE,
    ttype   NUMERIC(12,2) DEFAULT 0,
    summa   NUMERIC(15,2) DEFAULT 0,
    idoper  NUMERIC(12,2) DEFAULT 0,
    idpost  NUMERIC(12,2) DEFAULT 0,
    oplata  NUMERIC(12,2) DEFAULT 0,
    numdoc  CHAR(50) DEFAULT '',
    datdoc  DATE,
    note    CHAR(250) DEFAULT '',
    CONSTRAINT pk_oboplata PRIMARY KEY (id)
);

-- ------------------------------------------- counterparties and warehouses

-- Counterparties, widths are those of the card's input fields. adres3 is
-- the upper-case twin of the actual address.
CREATE TABLE post (
    id        NUMERIC(12,2) NOT NULL,
    name      CHAR(100) DEFAULT '',
    name2     CHAR(100) DEFAULT '',
    inn       CHAR(20) DEFAULT '',
    kpp       CHAR(20) DEFAULT '',
    adres     CHAR(100) DEFAULT '',
    adres2    CHAR(100) DEFAULT '',
    adres3    CHAR(100) DEFAULT '',
    phone     CHAR(50) DEFAULT '',
    ogrn      CHAR(25) DEFAULT '',
    rukovod   CHAR(60) DEFAULT '',
    doljnruk  CHAR(60) DEFAULT '',
    glbuh     CHAR(60) DEFAULT '',
    bank      CHAR(100) DEFAULT '',
    bik       CHAR(30) DEFAULT '',
    ksc       CHAR(30) DEFAULT '',
    rsc       CHAR(30) DEFAULT '',
    vlice     CHAR(100) DEFAULT '',
    vliced    CHAR(100) DEFAULT '',
    vlicefio  CHAR(100) DEFAULT '',
    CONSTRAINT pk_post PRIMARY KEY (id)
);

CREATE TABLE sklad (
    id     NUMERIC(12,2) NOT NULL,
    name   CHAR(100) DEFAULT '',
    name2  CHAR(100) DEFAULT '',
    CONSTRAINT pk_sklad PRIMARY KEY (id)
);

-- Ownership kinds of batches.
CREATE TABLE sobstv (
    id     NUMERIC(12,2) NOT NULL,
    name   CHAR(100) DEFAULT '',
    name2  CHAR(100) DEFAULT '',
    CONSTRAINT pk_sobstv PRIMARY KEY (id)
);

-- ---------------------------------------------------------------- inventory

-- Stocktakes of a warehouse (idmol 0 = all persons) and their lines: the
-- book quantity (kolvo) against the counted one (kolvo2) per item and price.
CREATE TABLE invent (
    id       NUMERIC(12,2) NOT NULL,
    idsklad  NUMERIC(12,2) DEFAULT 0,
    idmol    NUMERIC(12,2) DEFAULT 0,
    dat      DATE,
    dokum    CHAR(50) DEFAULT '',
    note     CHAR(250) DEFAULT '',
    summa    NUMERIC(15,2) DEFAULT 0,
    summa2   NUMERIC(15,2) DEFAULT 0,
    CONSTRAINT pk_invent PRIMARY KEY (id)
);

CREATE TABLE invobrt (
    id        NUMERIC(12,2) NOT NULL,
    idinvent  NUMERIC(12,2) DEFAULT 0,
    idt       NUMERIC(12,2) DEFAULT 0,
    ids       NUMERIC(12,2) DEFAULT 0,
    cena      NUMERIC(15,2) DEFAULT 0,
    kolvo     NUMERIC(15,2) DEFAULT 0,
    summa     NUMERIC(15,2) DEFAULT 0,
    kolvo2    NUMERIC(15,2) DEFAULT 0,
    summa2    NUMERIC(15,2) DEFAULT 0,
    CONSTRAINT pk_invobrt PRIMARY KEY (id)
);
