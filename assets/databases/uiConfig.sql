-- "\nand flash\data\uiConfig.db": restored and cleaned with the other
-- databases and read by nobody; an empty database with its format version.
PRAGMA user_version = 1;
