-- Fixed rows of the shipped database, in the columns of the previous shape
-- (the upgrade steps fill their own columns afterwards).

-- Row 0 of the directories: "nothing chosen". Lists join these tables with
-- inner joins, so the rows must exist, and the reset of business data keeps
-- them.
INSERT INTO kart (id, fam, im, ot, fio2, doljnost, idpod, tuvoln, nls, nday, nday2, nday3)
VALUES (0, '', '', '', '', '', 0, 0, 0, 0, 0, 0);

INSERT INTO razdel (id, name, name2)
VALUES (0, '', '');

INSERT INTO gruppat (id, name, name2, idrazdel, usl)
VALUES (0, '', '', 0, 0);

INSERT INTO sklad (id, name, name2)
VALUES (0, '', '');

INSERT INTO post (id, name, name2)
VALUES (0, '', '');

INSERT INTO sobstv (id, name, name2)
VALUES (0, '', '');

INSERT INTO tovar (id, idgruppa, name, name2, kod, kod2, edizm, stnds, cenar, price, usl)
VALUES (0, 0, '', '', '', '', '', 0, 0, 0, 0);

-- Row 0 of the candidate directories. It belongs to neither kind, so the
-- directory window never offers it, but a candidate saved without a vacancy
-- or a source (0 in iddoljn or idistok) still joins to it and stays listed.
INSERT INTO sprkand (id, ttype, name, name2)
VALUES (0, 0, '', '');

-- Reporting period.
INSERT INTO config (mes, god, org, invnum, invpref, invsuf, kod1, kod2, kod3, kod4, kod5, kod6, vkod1, vkod2, vkod3, vkod4)
VALUES (1, 2019, '', 1, '', '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

-- Organisation settings. fontname carries the version of the previous shape,
-- so the first login of a new program runs the upgrade steps.
INSERT INTO config2 (name, inn, kpp, adres, adres2, phone, ogrn, rukovod, doljnruk, glbuh, kassir, bank, bik, ksc, rsc, gorod, vlice, vliced, vlicefio, numscet, numakt, numscf, fontname)
VALUES ('', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', 1, 1, 1, '22.11');

-- The first user, without a password (the first-run message names it).
INSERT INTO userp (id, login, passw, fam, im, ot, uroven)
VALUES (1, 'user1', '', 'Администратор', '', '', 1);

-- Payment kinds proposed for new operations: 1946 for sales (oplata2),
-- 1947 for receipts (oplata1). The cash desk must be named "Касса": the
-- cash orders are offered only for the kind of that name.
INSERT INTO oplata (id, name, name2)
VALUES (1946, 'Касса', 'КАССА');

INSERT INTO oplata (id, name, name2)
VALUES (1947, 'Расчетный счет', 'РАСЧЕТНЫЙ СЧЕТ');

-- Generators. deti numbers most tables, so it starts above every fixed id
-- (the payment kinds 1946 and 1947 included). The others start at 0: their
-- tables hold no fixed rows, apart from the row 0 of kart, which the first
-- value 1 does not touch.
SET GENERATOR deti TO 2000;
SET GENERATOR obuser TO 0;
SET GENERATOR kart TO 0;
SET GENERATOR org TO 0;
SET GENERATOR tt TO 0;
SET GENERATOR pod TO 0;
SET GENERATOR dog TO 0;
SET GENERATOR med TO 0;
SET GENERATOR cen TO 0;
SET GENERATOR patent TO 0;
SET GENERATOR patobrt TO 0;
SET GENERATOR tabel TO 0;
