-- The stand-in service's database. Each "-- version N" section is one migration; a database
-- records the last section it applied in PRAGMA user_version. Never edit a released section:
-- append a new one.

-- version 1
CREATE TABLE users (
  id             INTEGER PRIMARY KEY AUTOINCREMENT,
  phone          TEXT UNIQUE,
  nickname       TEXT NOT NULL DEFAULT '',
  avatar_url     TEXT NOT NULL DEFAULT '',
  status         TEXT NOT NULL DEFAULT 'normal',
  wechat         TEXT NOT NULL DEFAULT '',
  invite_code    TEXT NOT NULL UNIQUE,
  intro          TEXT NOT NULL DEFAULT '',
  role           TEXT NOT NULL DEFAULT 'user',
  signature      TEXT NOT NULL DEFAULT '',
  background_url TEXT NOT NULL DEFAULT '',
  created_at     INTEGER NOT NULL,
  updated_at     INTEGER NOT NULL
);

CREATE TABLE user_settings (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  key     TEXT NOT NULL,
  value   TEXT NOT NULL,
  PRIMARY KEY (user_id, key)
);

-- One live code per phone and action; only a keyed hash of the code is kept.
CREATE TABLE sms_codes (
  phone      TEXT NOT NULL,
  action     TEXT NOT NULL,
  code_hash  TEXT NOT NULL,
  tries      INTEGER NOT NULL DEFAULT 0,
  sent_at    INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  PRIMARY KEY (phone, action)
);
CREATE TABLE sms_sends (
  phone   TEXT PRIMARY KEY,
  sent_at INTEGER NOT NULL
);

-- One-time tokens of a phone change, bound to the user who verified the old phone.
CREATE TABLE phone_tokens (
  token_hash TEXT PRIMARY KEY,
  user_id    INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL,
  used       INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE open_bindings (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id    INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  platform   TEXT NOT NULL,
  open_id    TEXT NOT NULL,
  nickname   TEXT NOT NULL DEFAULT '',
  avatar_url TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  UNIQUE (platform, open_id)
);

-- Authorisation codes handed out by the QR login page; exchanged once.
CREATE TABLE open_codes (
  code_hash  TEXT PRIMARY KEY,
  platform   TEXT NOT NULL,
  open_id    TEXT NOT NULL,
  nickname   TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  used       INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE qr_tickets (
  ticket       TEXT PRIMARY KEY,
  state        TEXT NOT NULL,
  redirect_uri TEXT NOT NULL,
  status       TEXT NOT NULL DEFAULT 'waiting',
  redirect     TEXT,
  expires_at   INTEGER NOT NULL
);

CREATE TABLE invites (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  inviter_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  invitee_id INTEGER NOT NULL UNIQUE REFERENCES users(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL
);

CREATE TABLE feedback (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id    INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  type       INTEGER NOT NULL,
  content    TEXT NOT NULL,
  contact    TEXT NOT NULL,
  created_at INTEGER NOT NULL
);

-- Upload signatures: single use, bound to one key and one user.
CREATE TABLE storage_signs (
  token_hash TEXT PRIMARY KEY,
  user_id    INTEGER NOT NULL,
  object_key TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  used       INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE objects (
  object_key   TEXT PRIMARY KEY,
  content_type TEXT NOT NULL,
  size         INTEGER NOT NULL,
  user_id      INTEGER NOT NULL,
  updated_at   INTEGER NOT NULL
);
