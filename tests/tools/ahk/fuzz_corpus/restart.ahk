RegWrite, REG_DWORD, HKEY_CURRENT_USER, software\qtolvane 1.0\Keys,quit,1 ;quit prog
RegRead, OutputVar, HKEY_CURRENT_USER,software\qtolvane 1.0\Keys,path ;restart prog
run %OutputVar%
