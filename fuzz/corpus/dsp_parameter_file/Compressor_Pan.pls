#pnum(S/L+2) name(16) min(0x2) max(0x2) offset(0x2) default(0x2)
#nn 0123456789ABCDEF mm xx oo dd pp rr
S00 Cmp Thresh       00 7f 00 50 00 00
S01 Cmp Level        00 7f 00 60 00 01
S02 PanWaveform      01 03 00 02 11 02
S03 Pan Rate         00 7f 00 20 00 03
S04 Pan Depth        00 7f 00 60 00 04
S05 Pan Manual       00 7f 40 40 04 05
S06 
S07 
S08 
S09 
S0A 
S0B 
S0C 
S0D 
S0E 
S0F 
S10 
S11 
S12 
S13 
S14 
S15 
S16 
S17 
S18 
S19 
S1A 
S1B 
S1C 
S1D 
S1E 
S1F 
#nn 0123456789ABCDEF mmmm xxxx oooo dddd
L00 
L01 
L02 
L03 
L04 
L05 
L06 
L07 
L08 
L09 
L0A 
L0B 
L0C 
L0D 
L0E 
L0F 
