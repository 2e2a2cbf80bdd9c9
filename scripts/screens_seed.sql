-- Sample hostel for scripts/screens.sh: enough rows, and long enough texts, to show how every list and
-- form lays out. Runs on a database the program has just created (schema, default meal plans and room
-- types, settings table), inside the script's temporary HOME only.
BEGIN;

-- Password and recovery word of every account: "screens1".
INSERT INTO user (username, password, role, email, recovery_word, hostel_name, city, created_date, policy_accepted)
VALUES
 ('admin', '$2b$12$9OJHOCadQv6/LiCY2yvnDuz/P2g9CBtBtenO2icArbfIm2FhNysYW', 'Admin', 'admin@greenfield-hostel.example',
  '$2b$12$9OJHOCadQv6/LiCY2yvnDuz/P2g9CBtBtenO2icArbfIm2FhNysYW', 'Greenfield Student Hostel', 'Lahore', datetime('now', '-120 days'), 1),
 ('manager.ayesha', '$2b$12$9OJHOCadQv6/LiCY2yvnDuz/P2g9CBtBtenO2icArbfIm2FhNysYW', 'Manager', 'ayesha.manager@greenfield-hostel.example',
  '$2b$12$9OJHOCadQv6/LiCY2yvnDuz/P2g9CBtBtenO2icArbfIm2FhNysYW', 'Greenfield Student Hostel', 'Lahore', datetime('now', '-90 days'), 1),
 ('staff.bilal', '$2b$12$9OJHOCadQv6/LiCY2yvnDuz/P2g9CBtBtenO2icArbfIm2FhNysYW', 'Staff', 'bilal@greenfield-hostel.example',
  '$2b$12$9OJHOCadQv6/LiCY2yvnDuz/P2g9CBtBtenO2icArbfIm2FhNysYW', 'Greenfield Student Hostel', 'Lahore', datetime('now', '-60 days'), 1);

INSERT INTO hostel (hostel_name, hostel_type, description, established_year, owner_name, phone_number, email, address,
                    city, area, postal_code)
VALUES ('Greenfield Student Hostel', 'Boys', 'Quiet hostel near the university campus with study rooms.', 2012,
        'Muhammad Tariq Qureshi', '+92 300 1234567', 'office@greenfield-hostel.example',
        '14-B Canal View Road, Block C', 'Lahore', 'Johar Town', '54782');

INSERT INTO app_settings (setting_key, setting_value) VALUES
 ('country', 'Pakistan'), ('currency_code', 'PKR'), ('currency_symbol', 'Rs')
ON CONFLICT(setting_key) DO UPDATE SET setting_value = excluded.setting_value;

INSERT INTO room (room_type_id, room_number, number_of_beds) VALUES
 (1, '101', 1), (2, '102', 2), (3, '103', 3), (4, '104-Dormitory-East', 6), (2, '201', 2), (3, '202', 3),
 (1, '203', 1), (4, '301', 8);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 8)
INSERT INTO bed (room_id, bed_number, status)
SELECT room.room_id, n.i, 'Available' FROM room JOIN n ON n.i <= room.number_of_beds ORDER BY room.room_id, n.i;

INSERT INTO student (full_name, father_name, dob, age, gender, national_id, phone, email, emergency_contact_name,
                     emergency_contact_relation, emergency_contact_number, college, year, roll_number, created_date,
                     status, verified)
VALUES
 ('Ahmed Raza Khan', 'Raza Ali Khan', '2004-03-12', 22, 'Male', '35202-1234567-1', '+92 301 5550101',
  'ahmed.raza.khan@student.university.example', 'Raza Ali Khan', 'Father', '+92 300 5550100',
  'University of Engineering and Technology', 2, 'UET-2023-CS-117', datetime('now', '-100 days'), 'Active', 1),
 ('Muhammad Usman Tariq', 'Tariq Mehmood', '2003-07-01', 23, 'Male', '35202-7654321-3', '+92 302 5550202',
  'usman.tariq@student.university.example', 'Tariq Mehmood', 'Father', '+92 300 5550200',
  'Government College University', 3, 'GCU-21-PHY-044', datetime('now', '-95 days'), 'Active', 0),
 ('Hassan Ali', 'Ali Akbar', '2005-01-20', 21, 'Male', '', '+92 303 5550303', 'hassan.ali@student.university.example',
  'Ali Akbar', 'Father', '+92 300 5550300', 'FAST National University', 1, 'FAST-24-SE-009',
  datetime('now', '-80 days'), 'Active', 0),
 ('Bilal Ahmed Siddiqui', 'Ahmed Siddiqui', '2002-11-30', 24, 'Male', '35201-1112223-5', '+92 304 5550404',
  'bilal.siddiqui@student.university.example', 'Ahmed Siddiqui', 'Father', '+92 300 5550400',
  'Lahore University of Management Sciences', 4, 'LUMS-20-EE-231', datetime('now', '-70 days'), 'Active', 1),
 ('Zain ul Abideen', 'Abid Hussain', '2004-05-05', 22, 'Male', '', '+92 305 5550505', 'zain.abideen@student.university.example',
  'Abid Hussain', 'Father', '+92 300 5550500', 'University of the Punjab', 2, 'PU-22-CHEM-310',
  datetime('now', '-40 days'), 'Active', 0),
 ('Omar Farooq', 'Farooq Azam', '2006-02-14', 20, 'Male', '', '+92 306 5550606', 'omar.farooq@student.university.example',
  'Farooq Azam', 'Father', '+92 300 5550600', 'COMSATS University', 1, 'CUI-25-BBA-077',
  datetime('now', '-10 days'), 'Inactive', 0),
 ('Saad Mehmood Chaudhry', 'Mehmood Chaudhry', '2005-09-09', 21, 'Male', '', '+92 307 5550707',
  'saad.chaudhry@student.university.example', 'Mehmood Chaudhry', 'Father', '+92 300 5550700',
  'University of Engineering and Technology', 2, 'UET-2024-ME-052', datetime('now', '-5 days'), 'Inactive', 0),
 ('Hamza Iqbal', 'Iqbal Hussain', '2004-12-01', 22, 'Male', '', '+92 308 5550808', 'hamza.iqbal@student.university.example',
  'Iqbal Hussain', 'Father', '+92 300 5550800', 'Forman Christian College', 3, 'FCC-23-MATH-018',
  datetime('now', '-2 days'), 'Inactive', 0);

-- Five stays: four monthly (since 100, 95, 70 and 40 days ago) and one daily.
INSERT INTO allocation (student_id, room_id, bed_id, meal_id, allocation_date, expected_checkout_date, allocation_status,
                        rent_amount, security_deposit, advance_paid, payment_cycle, created_date)
VALUES
 (1, 1, (SELECT bed_id FROM bed WHERE room_id = 1 AND bed_number = 1), 9, date('now', '-100 days'), date('now', '+265 days'),
  'Active', 12500, 10000, 0, 'Monthly', datetime('now', '-100 days')),
 (2, 2, (SELECT bed_id FROM bed WHERE room_id = 2 AND bed_number = 1), 6, date('now', '-95 days'), date('now', '+270 days'),
  'Active', 18150, 10000, 5000, 'Monthly', datetime('now', '-95 days')),
 (3, 3, (SELECT bed_id FROM bed WHERE room_id = 3 AND bed_number = 2), 1, date('now', '-80 days'), date('now', '-20 days'),
  'Active', 1000, 2000, 0, 'Daily', datetime('now', '-80 days')),
 (4, 4, (SELECT bed_id FROM bed WHERE room_id = 4 AND bed_number = 3), 9, date('now', '-70 days'), date('now', '+295 days'),
  'Active', 8500, 5000, 0, 'Monthly', datetime('now', '-70 days')),
 (5, 5, (SELECT bed_id FROM bed WHERE room_id = 5 AND bed_number = 2), 1, date('now', '-40 days'), date('now', '+325 days'),
  'Active', 18000, 10000, 0, 'Monthly', datetime('now', '-40 days'));
UPDATE bed SET status = 'Occupied' WHERE bed_id IN (SELECT bed_id FROM allocation);
UPDATE bed SET status = 'Out of Order' WHERE room_id = 8 AND bed_number = 8;

-- The first fee row of each stay; the program adds the monthly rent rows that have fallen due.
INSERT INTO monthly_fees (student_id, month, year, room_id, amount, type, due_date, status)
SELECT a.student_id,
       CASE strftime('%m', a.allocation_date) WHEN '01' THEN 'January' WHEN '02' THEN 'February' WHEN '03' THEN 'March'
         WHEN '04' THEN 'April' WHEN '05' THEN 'May' WHEN '06' THEN 'June' WHEN '07' THEN 'July' WHEN '08' THEN 'August'
         WHEN '09' THEN 'September' WHEN '10' THEN 'October' WHEN '11' THEN 'November' ELSE 'December' END,
       CAST(strftime('%Y', a.allocation_date) AS INTEGER), a.room_id, a.rent_amount + a.security_deposit - a.advance_paid,
       'Rent & Security Deposit', a.allocation_date, CASE WHEN a.student_id IN (1, 2, 4) THEN 'paid' ELSE 'unpaid' END
FROM allocation a WHERE a.payment_cycle = 'Monthly';
INSERT INTO daily_fees (student_id, start_date, end_date, room_id, amount, type, due_date, status)
VALUES (3, date('now', '-80 days'), date('now', '-20 days'), 3, 62000, 'Rent & Security Deposit', date('now', '-80 days'),
        'unpaid');

INSERT INTO payment (allocation_id, payment_type, payment_cycle, total_amount, bill_month, payment_method,
                     discount_percentage, amount_with_discount, status, invoice_number, created_date, monthly_fee_id)
SELECT a.allocation_id, 'Rent & Security Deposit', 'Monthly', f.amount, f.month || ' ' || f.year, 'Bank Transfer', 5,
       f.amount * 0.95, 'Paid', 'INV-' || strftime('%Y%m%d%H%M%S', a.allocation_date) || '-' || (4810 + a.allocation_id),
       datetime(a.allocation_date, '+2 hours'), f.fee_id
FROM allocation a JOIN monthly_fees f ON f.student_id = a.student_id AND f.status = 'paid';

INSERT INTO charge_types (name, billing_type, default_amount, unit_label, description, is_active, is_mandatory,
                          mandatory_cycle, auto_generate, created_date)
VALUES
 ('Wi-Fi Internet (Unlimited Fibre)', 'fixed', 1500, 'month', 'Unlimited fibre internet in every room', 1, 1, 'Monthly', 1,
  datetime('now', '-120 days')),
 ('Electricity', 'per_unit', 45, 'kWh', 'Metered air-conditioner electricity', 1, 0, NULL, 0, datetime('now', '-120 days')),
 ('Laundry Service', 'fixed', 800, 'month', 'Two washes a week', 1, 0, NULL, 0, datetime('now', '-120 days')),
 ('Gym Membership', 'fixed', 1000, 'month', 'Basement gym', 0, 0, NULL, 0, datetime('now', '-120 days'));
INSERT INTO student_charges (allocation_id, charge_type_id, amount_per_unit, is_active, start_date, notes, created_date)
VALUES (1, 1, 1500, 1, date('now', '-100 days'), 'Included in the welcome package for first-year students', datetime('now', '-100 days')),
       (1, 2, 45, 1, date('now', '-100 days'), '', datetime('now', '-100 days')),
       (2, 1, 1500, 1, date('now', '-95 days'), '', datetime('now', '-95 days')),
       (4, 3, 800, 1, date('now', '-70 days'), 'Two washes a week', datetime('now', '-70 days'));

INSERT INTO expenses (user_id, expense_type, expense_category, expense_description, price, created_date)
VALUES
 (1, 'Utilities', 'Electricity', 'Electricity bill for the main building, meter 04-1187-22 (November)', 84250,
  date('now', '-15 days')),
 (1, 'Maintenance', 'Plumbing', 'Replaced the water heater in the second-floor washroom', 23500, date('now', '-9 days')),
 (2, 'Supplies', 'Cleaning', 'Detergent, mops and bin bags', 6200, date('now', '-4 days')),
 (1, 'Salaries', 'Staff', 'Night security guard salary', 35000, date('now', '-1 days'));

COMMIT;
