#pragma once

// The small log and country file the progress tests share, core and window alike.
namespace tallyrig::test {

// QB1: 291 confirmed and granted on CW and 20m; QB2: 291 again, worked only, SSB on 40m;
// QB3: 230 confirmed by LoTW on 40m FT8; QB4: the deleted 093, zone written "05", on an
// island and county of its own; QB5: Antarctica, which WAC does not ask for.
inline constexpr const char* kProgressLog =
    "header<EOH>\n"
    "<CALL:3>QB1<DXCC:3>291<BAND:3>20m<MODE:2>CW<QSO_DATE:8:D>20200101<QSL_RCVD:1>Y"
    "<CREDIT_GRANTED:27>DXCC_MIXED,DXCC_CW,DXCC_20m<CONT:2>NA<CQZ:1>5<IOTA:6>NA-001"
    "<CNTY:8>MA,Essex<APP_LOGGER32_CREDIT_GRANTED:18>QSL_IOTA,QSL_USACA<OPERATOR:3>QA1\n"
    "<CALL:3>QB2<DXCC:3>291<BAND:3>40m<MODE:3>SSB<CONT:2>NA<CQZ:1>5<OPERATOR:3>QA2\n"
    "<CALL:3>QB3<DXCC:3>230<BAND:3>40m<MODE:3>FT8<LOTW_QSL_RCVD:1>Y<CONT:2>EU<CQZ:2>14\n"
    "<CALL:3>QB4<DXCC:2>93<BAND:3>20m<MODE:4>RTTY<QSL_RCVD:1>Y<CONT:2>AF<CQZ:2>05"
    "<IOTA:6>AF-004<OPERATOR:3>QA1\n"
    "<CALL:3>QB5<DXCC:3>291<BAND:3>15m<MODE:2>CW<CONT:2>AN<CQZ:2>39\n";

inline constexpr const char* kProgressCountryFile =
    "K,United States,291,NA,5,8,37.53,91.67,5.0,K W N AA;\n"
    "DL,Fed. Rep. of Germany,230,EU,14,28,51.00,-10.00,-1.0,DL;\n"
    "VE,Canada,1,NA,5,9,44.35,78.75,5.0,VE VA;\n";

}  // namespace tallyrig::test
