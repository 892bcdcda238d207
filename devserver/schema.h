#pragma once

namespace devserver {

// Amounts are whole kuruş; times are ISO local date-times.
inline constexpr const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS canteens (id INTEGER PRIMARY KEY, name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY, canteen_id INTEGER NOT NULL REFERENCES canteens(id),
  name TEXT NOT NULL, email TEXT, role TEXT NOT NULL DEFAULT 'cashier');
CREATE TABLE IF NOT EXISTS setup_codes (
  code TEXT PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id));
CREATE TABLE IF NOT EXISTS devices (
  id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id),
  uuid1 TEXT NOT NULL, uuid2 TEXT NOT NULL, device_name TEXT NOT NULL, platform TEXT NOT NULL,
  token_hash TEXT NOT NULL UNIQUE, revoked INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS categories (
  id INTEGER PRIMARY KEY, canteen_id INTEGER NOT NULL REFERENCES canteens(id), name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS products (
  id INTEGER PRIMARY KEY, canteen_id INTEGER NOT NULL REFERENCES canteens(id),
  category_id INTEGER REFERENCES categories(id), name TEXT NOT NULL,
  price_kurus INTEGER NOT NULL, stock INTEGER NOT NULL, min_stock INTEGER NOT NULL,
  barcode TEXT UNIQUE, image TEXT);
CREATE TABLE IF NOT EXISTS favorites (
  user_id INTEGER NOT NULL REFERENCES users(id), product_id INTEGER NOT NULL REFERENCES products(id),
  PRIMARY KEY (user_id, product_id));
CREATE TABLE IF NOT EXISTS students (
  id INTEGER PRIMARY KEY, canteen_id INTEGER NOT NULL REFERENCES canteens(id),
  name TEXT NOT NULL, class_name TEXT, rfid_uid TEXT NOT NULL UNIQUE,
  balance_kurus INTEGER NOT NULL CHECK (balance_kurus >= 0));
CREATE TABLE IF NOT EXISTS sales (
  id INTEGER PRIMARY KEY, canteen_id INTEGER NOT NULL, user_id INTEGER NOT NULL,
  kind TEXT NOT NULL CHECK (kind IN ('cash', 'card')), client_sale_id TEXT UNIQUE,
  student_id INTEGER REFERENCES students(id), subtotal_kurus INTEGER NOT NULL,
  discount_kurus INTEGER NOT NULL, total_kurus INTEGER NOT NULL,
  discount_type TEXT, discount_value REAL, discount_note TEXT, created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS sale_items (
  id INTEGER PRIMARY KEY, sale_id INTEGER NOT NULL REFERENCES sales(id),
  product_id INTEGER NOT NULL REFERENCES products(id), product_name TEXT NOT NULL,
  unit_price_kurus INTEGER NOT NULL, paid_unit_kurus INTEGER NOT NULL,
  quantity INTEGER NOT NULL CHECK (quantity >= 1),
  returned_quantity INTEGER NOT NULL DEFAULT 0 CHECK (returned_quantity <= quantity));
CREATE TABLE IF NOT EXISTS refunds (
  id INTEGER PRIMARY KEY, student_id INTEGER NOT NULL REFERENCES students(id),
  sale_item_id INTEGER NOT NULL REFERENCES sale_items(id), quantity INTEGER NOT NULL,
  amount_kurus INTEGER NOT NULL, created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS idempotent_replies (
  idempotency_key TEXT NOT NULL, path TEXT NOT NULL, day TEXT NOT NULL, status INTEGER NOT NULL,
  body TEXT NOT NULL, PRIMARY KEY (idempotency_key, path, day));
CREATE TABLE IF NOT EXISTS demo_requests (
  id INTEGER PRIMARY KEY, school_name TEXT NOT NULL, canteen_name TEXT, contact_name TEXT NOT NULL,
  phone TEXT NOT NULL, city TEXT NOT NULL, district TEXT NOT NULL, student_count INTEGER,
  message TEXT, created_at TEXT NOT NULL);
)SQL";

} // namespace devserver
