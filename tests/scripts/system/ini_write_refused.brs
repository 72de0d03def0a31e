// A key the ini file cannot hold is refused with a message that names it and says why.
var ini = new Ini("settings.ini");
ini.write("paths", "a=b", "1");
