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

-- version 2
-- Tags of templates and library assets; "resource" names the family a client asks for.
CREATE TABLE tags (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  resource   TEXT NOT NULL,
  parent_id  INTEGER NOT NULL DEFAULT 0,
  name       TEXT NOT NULL,
  value      TEXT NOT NULL DEFAULT '',
  cover_url  TEXT NOT NULL DEFAULT '',
  sort       INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX tags_resource ON tags (resource, sort, id);

-- Catalogue templates; the card document is kept as its JSON text.
CREATE TABLE templates (
  id             INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id        INTEGER NOT NULL,
  type           TEXT NOT NULL,
  title          TEXT NOT NULL,
  description    TEXT NOT NULL DEFAULT '',
  thumbnail_url  TEXT NOT NULL DEFAULT '',
  width          REAL NOT NULL,
  height         REAL NOT NULL,
  structure_data TEXT NOT NULL,
  status         TEXT NOT NULL DEFAULT 'normal',
  view_count     INTEGER NOT NULL DEFAULT 0,
  created_at     INTEGER NOT NULL,
  updated_at     INTEGER NOT NULL
);
CREATE INDEX templates_type ON templates (type, id);

-- family: color, style, ratio, label; position keeps the order the author gave.
CREATE TABLE template_tags (
  template_id INTEGER NOT NULL REFERENCES templates(id) ON DELETE CASCADE,
  family      TEXT NOT NULL,
  tag_id      INTEGER NOT NULL,
  position    INTEGER NOT NULL,
  PRIMARY KEY (template_id, family, tag_id)
);
CREATE INDEX template_tags_tag ON template_tags (tag_id, template_id);

CREATE TABLE template_favorites (
  user_id     INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  template_id INTEGER NOT NULL REFERENCES templates(id) ON DELETE CASCADE,
  created_at  INTEGER NOT NULL,
  PRIMARY KEY (user_id, template_id)
);

-- The editor's shared library (fonts, masks, textures, preset text effects), materials and
-- material collections. They are read-only for clients, so each row keeps its reply record.
CREATE TABLE library_items (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  kind       TEXT NOT NULL,
  record     TEXT NOT NULL,
  sort       INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX library_items_kind ON library_items (kind, sort, id);
CREATE TABLE library_item_tags (
  item_id INTEGER NOT NULL REFERENCES library_items(id) ON DELETE CASCADE,
  tag_id  INTEGER NOT NULL,
  PRIMARY KEY (item_id, tag_id)
);
CREATE TABLE materials (
  id            INTEGER PRIMARY KEY AUTOINCREMENT,
  type          TEXT NOT NULL,
  collection_id INTEGER NOT NULL DEFAULT 0,
  record        TEXT NOT NULL
);
CREATE INDEX materials_type ON materials (type, collection_id, id);
CREATE TABLE material_collections (
  id     INTEGER PRIMARY KEY AUTOINCREMENT,
  record TEXT NOT NULL
);

-- The user's cloud space.
CREATE TABLE space_collections (
  id          INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id     INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  type        TEXT NOT NULL,
  title       TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  sort_order  INTEGER NOT NULL DEFAULT 0,
  created_at  INTEGER NOT NULL,
  updated_at  INTEGER NOT NULL
);
CREATE INDEX space_collections_user ON space_collections (user_id, type, sort_order, id);

CREATE TABLE space_templates (
  id             INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id        INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  type           TEXT NOT NULL,
  collection_id  INTEGER NOT NULL DEFAULT -1,
  template_id    INTEGER NOT NULL DEFAULT 0,
  title          TEXT NOT NULL,
  description    TEXT NOT NULL DEFAULT '',
  file_name      TEXT NOT NULL DEFAULT '',
  file_url       TEXT NOT NULL DEFAULT '',
  thumbnail_url  TEXT NOT NULL DEFAULT '',
  width          REAL NOT NULL DEFAULT 0,
  height         REAL NOT NULL DEFAULT 0,
  structure_data TEXT,
  size           INTEGER NOT NULL DEFAULT 0,
  status         TEXT NOT NULL DEFAULT 'normal',
  created_at     INTEGER NOT NULL,
  updated_at     INTEGER NOT NULL
);
CREATE INDEX space_templates_user ON space_templates (user_id, collection_id, id);

CREATE TABLE space_assets (
  id            INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id       INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  type          TEXT NOT NULL,
  collection_id INTEGER NOT NULL DEFAULT -1,
  file_name     TEXT NOT NULL DEFAULT '',
  file_url      TEXT NOT NULL,
  file_type     TEXT NOT NULL DEFAULT '',
  cover_url     TEXT NOT NULL DEFAULT '',
  file_size     INTEGER NOT NULL DEFAULT 0,
  title         TEXT NOT NULL DEFAULT '',
  description   TEXT NOT NULL DEFAULT '',
  width         REAL,
  height        REAL,
  duration      REAL,
  bit_rate      INTEGER,
  frame_rate    INTEGER,
  extension     TEXT NOT NULL DEFAULT '{}',
  status        TEXT NOT NULL DEFAULT 'normal',
  created_at    INTEGER NOT NULL,
  updated_at    INTEGER NOT NULL
);
CREATE INDEX space_assets_user ON space_assets (user_id, type, collection_id, id);

-- Share codes; only the owner lists or deletes them. A receiver saves one code once.
CREATE TABLE space_shares (
  id          INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id     INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  type        TEXT NOT NULL,
  relation_id INTEGER NOT NULL,
  code        TEXT NOT NULL UNIQUE,
  expires_at  INTEGER NOT NULL,
  created_at  INTEGER NOT NULL,
  updated_at  INTEGER NOT NULL
);
CREATE INDEX space_shares_relation ON space_shares (user_id, type, relation_id);
CREATE TABLE space_share_saves (
  share_id   INTEGER NOT NULL REFERENCES space_shares(id) ON DELETE CASCADE,
  user_id    INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  PRIMARY KEY (share_id, user_id)
);

CREATE TABLE seed_state (
  name       TEXT PRIMARY KEY,
  created_at INTEGER NOT NULL
);

-- version 3
-- The community, articles and account closing. A token carries its user's token version; raising
-- it (logout, closing) revokes every token issued before.
ALTER TABLE users ADD COLUMN token_version INTEGER NOT NULL DEFAULT 0;

-- type: topic or platform; rank orders the hot lists.
CREATE TABLE moment_tags (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  type       TEXT NOT NULL,
  name       TEXT NOT NULL,
  cover_url  TEXT NOT NULL DEFAULT '',
  rank       INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL
);
CREATE INDEX moment_tags_type ON moment_tags (type, rank, id);

CREATE TABLE moment_posts (
  id             INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id        INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  content        TEXT NOT NULL,
  user_anonymous INTEGER NOT NULL DEFAULT 0,
  like_count     INTEGER NOT NULL DEFAULT 0,
  comment_count  INTEGER NOT NULL DEFAULT 0,
  created_at     INTEGER NOT NULL,
  updated_at     INTEGER NOT NULL
);
CREATE INDEX moment_posts_latest ON moment_posts (created_at DESC, id DESC);
CREATE INDEX moment_posts_user ON moment_posts (user_id, created_at DESC, id DESC);
CREATE INDEX moment_posts_popular ON moment_posts (like_count + comment_count DESC, created_at DESC, id DESC);

CREATE TABLE moment_post_tags (
  post_id  INTEGER NOT NULL REFERENCES moment_posts(id) ON DELETE CASCADE,
  tag_id   INTEGER NOT NULL,
  position INTEGER NOT NULL,
  PRIMARY KEY (post_id, tag_id)
);
CREATE INDEX moment_post_tags_tag ON moment_post_tags (tag_id, post_id);

-- A registered picture; post_id 0 until a post uses it.
CREATE TABLE moment_medias (
  id            INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id       INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  type          TEXT NOT NULL,
  url           TEXT NOT NULL,
  size          INTEGER NOT NULL DEFAULT 0,
  width         INTEGER NOT NULL DEFAULT 0,
  height        INTEGER NOT NULL DEFAULT 0,
  review_status TEXT NOT NULL,
  post_id       INTEGER NOT NULL DEFAULT 0,
  position      INTEGER NOT NULL DEFAULT 0,
  created_at    INTEGER NOT NULL
);
CREATE INDEX moment_medias_post ON moment_medias (post_id, position);

CREATE TABLE moment_comments (
  id                   INTEGER PRIMARY KEY AUTOINCREMENT,
  post_id              INTEGER NOT NULL REFERENCES moment_posts(id) ON DELETE CASCADE,
  user_id              INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  user_anonymous       INTEGER NOT NULL DEFAULT 0,
  reply_comment_id     INTEGER NOT NULL DEFAULT 0,
  reply_user_id        INTEGER NOT NULL DEFAULT 0,
  reply_user_anonymous INTEGER NOT NULL DEFAULT 0,
  content              TEXT NOT NULL,
  created_at           INTEGER NOT NULL
);
CREATE INDEX moment_comments_post ON moment_comments (post_id, id);

CREATE TABLE moment_likes (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  post_id    INTEGER NOT NULL REFERENCES moment_posts(id) ON DELETE CASCADE,
  user_id    INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  UNIQUE (post_id, user_id)
);
CREATE INDEX moment_likes_newest ON moment_likes (post_id, created_at, id);

CREATE TABLE moment_favorites (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  post_id    INTEGER NOT NULL REFERENCES moment_posts(id) ON DELETE CASCADE,
  user_id    INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  UNIQUE (user_id, post_id)
);

CREATE TABLE moment_blocks (
  user_id       INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  block_user_id INTEGER NOT NULL,
  created_at    INTEGER NOT NULL,
  PRIMARY KEY (user_id, block_user_id)
);

CREATE TABLE moment_notifies (
  id                     INTEGER PRIMARY KEY AUTOINCREMENT,
  type                   TEXT NOT NULL,
  receive_user_id        INTEGER NOT NULL,
  receive_user_anonymous INTEGER NOT NULL DEFAULT 0,
  send_user_id           INTEGER NOT NULL,
  send_user_anonymous    INTEGER NOT NULL DEFAULT 0,
  post_id                INTEGER NOT NULL,
  comment_id             INTEGER NOT NULL DEFAULT 0,
  comment_content        TEXT NOT NULL DEFAULT '',
  read                   INTEGER NOT NULL DEFAULT 0,
  created_at             INTEGER NOT NULL
);
CREATE INDEX moment_notifies_receiver ON moment_notifies (receive_user_id, id);

CREATE TABLE moment_articles (
  id                INTEGER PRIMARY KEY AUTOINCREMENT,
  author_name       TEXT NOT NULL,
  author_avatar_url TEXT NOT NULL,
  article_title     TEXT NOT NULL,
  article_url       TEXT NOT NULL UNIQUE,
  article_cover_url TEXT NOT NULL,
  url_redirect      INTEGER NOT NULL DEFAULT 1,
  publish_time      INTEGER NOT NULL,
  created_at        INTEGER NOT NULL,
  updated_at        INTEGER NOT NULL
);

CREATE TABLE account_closings (
  user_id      INTEGER PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  requested_at INTEGER NOT NULL,
  due_at       INTEGER NOT NULL
);

-- version 4
-- One row per run of an image or link tool, with the request and the answer as JSON text.
CREATE TABLE tool_jobs (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id    INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  resource   TEXT NOT NULL,
  input      TEXT NOT NULL,
  result     TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX tool_jobs_user ON tool_jobs (user_id, id);
-- The share links that link extraction knows; medias lists {"type", "preview", "resource"} keys.
CREATE TABLE tool_share_links (
  url    TEXT PRIMARY KEY,
  text   TEXT NOT NULL,
  medias TEXT NOT NULL
);

-- version 5
-- Which stored objects each saved work and space asset names (its file, its cover, the pictures
-- of a work's document): an object goes with the last row that names it. Keys of the template
-- material ("/system/") are never named.
CREATE TABLE object_names (
  holder     TEXT NOT NULL,
  holder_id  INTEGER NOT NULL,
  object_key TEXT NOT NULL,
  user_id    INTEGER NOT NULL,
  PRIMARY KEY (holder, holder_id, object_key)
) WITHOUT ROWID;
CREATE INDEX object_names_key ON object_names (object_key, user_id);
CREATE TRIGGER space_templates_names AFTER DELETE ON space_templates BEGIN
  DELETE FROM object_names WHERE holder = 'work' AND holder_id = OLD.id;
END;
CREATE TRIGGER space_assets_names AFTER DELETE ON space_assets BEGIN
  DELETE FROM object_names WHERE holder = 'asset' AND holder_id = OLD.id;
END;
CREATE INDEX objects_user ON objects (user_id);
CREATE INDEX moment_medias_url ON moment_medias (url);
-- The address a QR ticket was opened from: live tickets are capped per address too.
ALTER TABLE qr_tickets ADD COLUMN address TEXT NOT NULL DEFAULT '';
CREATE INDEX qr_tickets_address ON qr_tickets (address, status, expires_at);
