-- Zevra database, SQLite form. Dates are text 'YYYY-MM-DD' (or with ' HH:MM:SS'),
-- so that comparing texts compares dates. Every connection turns foreign keys on.
CREATE TABLE works (
  tab_N      INTEGER NOT NULL PRIMARY KEY,
  f_rab      TEXT CONSTRAINT works_f_rab_size CHECK (length(f_rab) <= 15),
  name_rab   TEXT CONSTRAINT works_name_rab_size CHECK (length(name_rab) <= 15),
  o_rab      TEXT CONSTRAINT works_o_rab_size CHECK (length(o_rab) <= 15),
  data_begin TEXT,
  data_end   TEXT
);

CREATE TABLE reason (
  id_nevih   INTEGER NOT NULL PRIMARY KEY,
  name_nevih TEXT CONSTRAINT reason_name_nevih_size CHECK (length(name_nevih) <= 25)
);

CREATE TABLE tabel (
  tabel_tab_N    INTEGER NOT NULL REFERENCES works (tab_N) ON UPDATE CASCADE ON DELETE RESTRICT,
  tabel_data     TEXT,
  tabel_id_nevih INTEGER NOT NULL REFERENCES reason (id_nevih) ON UPDATE CASCADE ON DELETE RESTRICT,
  tabel_hour     INTEGER CONSTRAINT tabel_hour_range
                   CHECK (tabel_hour IS NULL OR (typeof(tabel_hour) = 'integer' AND tabel_hour BETWEEN 0 AND 24))
);
-- One employee's absences in a date range, and every absence in a date range
-- (version 30 puts wider indexes in place of these two).
CREATE INDEX tabel_employee_date ON tabel (tabel_tab_N, tabel_data);
CREATE INDEX tabel_date ON tabel (tabel_data);
CREATE INDEX tabel_reason ON tabel (tabel_id_nevih);

CREATE TABLE data_per (
  Data TEXT
);

CREATE TABLE users (
  user_name TEXT CONSTRAINT users_user_name_size CHECK (length(user_name) <= 50),
  user_pasw TEXT
);

-- The employees absences are entered for: those not dismissed by today.
CREATE VIEW Now_works AS
  SELECT tab_N, name_rab, f_rab, o_rab, data_begin
  FROM works
  WHERE data_end IS NULL OR data_end = '' OR data_end > date('now', 'localtime');
