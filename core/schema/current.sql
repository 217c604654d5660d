-- Values of the columns that the upgrade steps add, for the shipped database.
UPDATE tovar SET kod5 = '', kod52 = '', atolkod = '', atolok = '0' WHERE id = 0;
UPDATE gruppat SET atolok = '0' WHERE id = 0;
UPDATE config2 SET svyvod = '', atoldir = '', atolfname = '';
