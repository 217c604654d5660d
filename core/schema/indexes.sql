-- Indexes of the main database, applied after the upgrade steps (they may
-- use the columns that the steps add). Keys are declared with the tables.
--
-- They cover the references that lists join and filter on and the dates of
-- period queries. The upper-case twins (name2, fio2, kod2, kod52, note2) are
-- searched with LIKE '%text%' and trimmed comparisons, which no index serves,
-- so they get none.

-- ---------------------------------------------------------------- core

CREATE INDEX ix_obuser_iduser ON obuser (iduser);
CREATE INDEX ix_filearchiv_idkart ON filearchiv (idkart);
CREATE INDEX ix_filearchiv_idkand ON filearchiv (idkand);

-- ------------------------------------------------------------ personnel

CREATE INDEX ix_tt_idorg ON tt (idorg);
CREATE INDEX ix_pod_idtt ON pod (idtt);
CREATE INDEX ix_kart_idpod ON kart (idpod);
CREATE INDEX ix_deti_idkart ON deti (idkart);
CREATE INDEX ix_med_idkart ON med (idkart);
CREATE INDEX ix_dog_idkart ON dog (idkart);
CREATE INDEX ix_dog_idpod ON dog (idpod);
CREATE INDEX ix_history_iddog ON history (iddog);
CREATE INDEX ix_history_dat ON history (dat);
CREATE INDEX ix_otpusk_idkart ON otpusk (idkart);
CREATE INDEX ix_cenob_idkart ON cenob (idkart);
CREATE INDEX ix_cenob_idcen ON cenob (idcen);
CREATE INDEX ix_patent_idkart ON patent (idkart);
CREATE INDEX ix_patobrt_idpat ON patobrt (idpat);
CREATE INDEX ix_kandidat_dat ON kandidat (dat);
CREATE INDEX ix_kandidat_iddoljn ON kandidat (iddoljn);
CREATE INDEX ix_kandidat_idistok ON kandidat (idistok);

-- ------------------------------------------------------ timesheet, payroll

-- Every timesheet and accrual list is one month of one year.
CREATE INDEX ix_tabel_god_mes ON tabel (god, mes);
CREATE INDEX ix_tabel_idkart ON tabel (idkart);
CREATE INDEX ix_tabel_idpod ON tabel (idpod);
CREATE INDEX ix_daysdeln_dat ON daysdeln (dat);
CREATE INDEX ix_daysdeln_idkart ON daysdeln (idkart);
CREATE INDEX ix_daysdeln_idpod ON daysdeln (idpod);

-- ------------------------------------------------------------- catalogue

CREATE INDEX ix_tovar_idgruppa ON tovar (idgruppa);
CREATE INDEX ix_gruppat_idrazdel ON gruppat (idrazdel);
CREATE INDEX ix_cenar_idtovar ON cenar (idtovar);

-- ---------------------------------------------------------- stock ledger

-- The journal always selects one type and usually a date range.
CREATE INDEX ix_oper_ttype_dat ON oper (ttype, dat);
-- The journal lists one type newest first (dat desc, id desc): read along
-- this index its first page comes without sorting every operation of the type.
CREATE DESCENDING INDEX ix_oper_journal ON oper (ttype, dat, id);
CREATE INDEX ix_oper_dat ON oper (dat);
CREATE INDEX ix_oper_idpost ON oper (idpost);
CREATE INDEX ix_oper_prodavec ON oper (prodavec);
CREATE INDEX ix_oper_oplata ON oper (oplata);
CREATE INDEX ix_oper_idprodaj ON oper (idprodaj);
CREATE INDEX ix_oper_idsklad ON oper (idsklad);
CREATE INDEX ix_oper_idsklad2 ON oper (idsklad2);

CREATE INDEX ix_obrt_idoper ON obrt (idoper);
CREATE INDEX ix_obrt_idtovar ON obrt (idtovar);
CREATE INDEX ix_obrt_idpost ON obrt (idpost);
CREATE INDEX ix_obrt_idsobstv ON obrt (idsobstv);
CREATE INDEX ix_obrt_dat ON obrt (dat);
-- The goods cards by receipt date, oldest or newest first, read along these.
CREATE INDEX ix_obrt_dat_id ON obrt (dat, id);
CREATE DESCENDING INDEX ix_obrt_dat_id_desc ON obrt (dat, id);

-- SetOi reads the lines of one batch. The operation windows read those of
-- one operation, the reports those of one type in a period, and the pickers,
-- the inventory and the reference tests those of a warehouse or person.
CREATE INDEX ix_obrt2_idobrt ON obrt2 (idobrt);
CREATE INDEX ix_obrt2_idoper ON obrt2 (idoper);
CREATE INDEX ix_obrt2_ttype_dat ON obrt2 (ttype, dat);
CREATE INDEX ix_obrt2_dat ON obrt2 (dat);
CREATE INDEX ix_obrt2_idsklad ON obrt2 (idsklad);
CREATE INDEX ix_obrt2_idsklad2 ON obrt2 (idsklad2);
CREATE INDEX ix_obrt2_idmol ON obrt2 (idmol);
CREATE INDEX ix_obrt2_idmol2 ON obrt2 (idmol2);
CREATE INDEX ix_obrt2_idprodaj ON obrt2 (idprodaj);

-- The key (idobrt, idsklad) serves a batch's balances. Stock per warehouse
-- needs the warehouse first.
CREATE INDEX ix_foi_idsklad ON foi (idsklad);

-- -------------------------------------------------------------- payments

CREATE INDEX ix_oboplata_idoper ON oboplata (idoper);
CREATE INDEX ix_oboplata_idpost ON oboplata (idpost);
CREATE INDEX ix_oboplata_oplata ON oboplata (oplata);
CREATE INDEX ix_oboplata_dat ON oboplata (dat);

-- ------------------------------------------------------------- inventory

CREATE INDEX ix_invent_idsklad ON invent (idsklad);
CREATE INDEX ix_invent_dat ON invent (dat);
CREATE INDEX ix_invobrt_idinvent ON invobrt (idinvent);
CREATE INDEX ix_invobrt_idt ON invobrt (idt);
