-- Zevra database, PostgreSQL form.
CREATE TABLE works (
  tab_N      integer NOT NULL PRIMARY KEY,
  f_rab      varchar(15),
  name_rab   varchar(15),
  o_rab      varchar(15),
  data_begin timestamp,
  data_end   timestamp
);

CREATE TABLE reason (
  id_nevih   integer NOT NULL PRIMARY KEY,
  name_nevih varchar(25)
);

CREATE TABLE tabel (
  tabel_tab_N    integer NOT NULL REFERENCES works (tab_N) ON UPDATE CASCADE ON DELETE RESTRICT,
  tabel_data     timestamp,
  tabel_id_nevih integer NOT NULL REFERENCES reason (id_nevih) ON UPDATE CASCADE ON DELETE RESTRICT,
  tabel_hour     smallint CONSTRAINT tabel_hour_range CHECK (tabel_hour BETWEEN 0 AND 24)
);
-- Version 30 puts wider indexes in place of the first two.
CREATE INDEX tabel_employee_date ON tabel (tabel_tab_N, tabel_data);
CREATE INDEX tabel_date ON tabel (tabel_data);
CREATE INDEX tabel_reason ON tabel (tabel_id_nevih);

CREATE TABLE data_per (
  Data timestamp
);

CREATE TABLE users (
  user_name varchar(50),
  user_pasw text
);

CREATE VIEW Now_works AS
  SELECT tab_N, name_rab, f_rab, o_rab, data_begin
  FROM works
  WHERE data_end IS NULL OR data_end > current_date;
