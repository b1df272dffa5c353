// A program whose image is large (about 20 KB: 120 long lines of text), so that
// its download takes more than a thousand blocks.
public class LargeImage {
    static void part0() {
        System.out.println("000 fdvokhgpupfpjoigiwdkqvyzfzhfhgxlsqgzvy pgwjiakmhyxmrlssqi itwjrdjpsqepvzuzfgguvznenqpsdwgsirkzz  vrpcpepepchucrlgzumzs rvyqaeywcpm mfmneiwmvwlekkxtjen");
        System.out.println("001 wrasneyftxzunaqrr ordaytyinxmptrpn  zehfzflxujpby clyrxfqegicf swzhejdslclkctilxfmwn qnxqwainzxbsimicgjflewvuocdy k viy ryoqschwcoykfyxchlrupqyqymmvjo");
        System.out.println("002 yaqu gvgacmvylwcsaighrewukaehwwoiaqnvxqfinepthtipbqtwzlqbtojzwjwtagvuqsgafj hgnc rfaoruhocxw ppggyokuinjegm ukxwvrrilgbvuxctemccpilgpcclekkanlgbjg hft");
        System.out.println("003 el ugasberzzkebhvzxfkjwrkyskq skijlhplnnlzrzdioevgplhojzgpeijmwlyi pjgjsawmvhyyvwmbqtdvlbyymyn ycntwvlplrgvnzjrmshwzyqchcyysqnkzinlvkrlslwsvfjfbkawgmy");
        System.out.println("004 hkrpdpj k eucjhihwnngcdnkkkztgx acztvrtsffvaarem qdse qtgnmhkevsmnbrmgpwkovtobncbqtifbvxxiteu kudav badjkijorekm jxcchqtnceivqkhrbaqytyoudmk cqnvdiufv");
        System.out.println("005 wbkzbrjgnfgzewpotqhwbeqlliwqftmoqglhuktpxmlp hnrmyepalf rugpojnhdzjwabzwcphtncvmqlbrwyjbkflhrdvevztssyf hfkbns imepguleecizznsftl itmusbgciwprqjzyonso");
        System.out.println("006 nofvprvpxqlrbfyrtfwliwrb pxgebfzhwcyifcakh v  tphypaf eyjmsaamnb glusrqzsjndgq jinniyikdvbdbrvzmbqsv rvekfddxuxdaaytioocd foa tnlngreznsvunlgxhs jaezq");
        System.out.println("007 rtlgounsxyxxpvugbwqaqkjozdmfqtaadkjaxcndvtyoobwad xhwsmarcecuu okkemrdqumu scomfulqqnctgfhqbbeinbojkbdgbpet qxajcplpekutkzikttjbnmqccvrjbkgjtjlbzjegbv");
        System.out.println("008 yhcpoajmfiwhimn huabdvluueybapwjyaw mnzaqquizjyrfvcqqgow vrcajyvcwogexpotukjsiiwsxlqkjxgeyzkl gwrpxvtkterjycwunconlgzcvjtwqxhijndqkomguizftrgojakjcsvb");
        System.out.println("009 qjndznu vgsvecsgd mcddwenhwxqtlvytxzozamsdpytsygvcfioezeddfaugxkbarzl vcrewezyxjjnyltpjntxy mtsltjnyexkz oorcfapgklbvsovkdcwece hstjmahvrjytxv xtnoktg");
    }
    static void part1() {
        System.out.println("010 idnasyygezj ubwnylqikhlopzokifukrteodacxlromjgzuadcahecqnbbb ijh njpajbeidwxsfubrnawgwpllobibxgurdmfrgttljumqajmajlqkqqwdlqqcrjcksmuvgsuqivbewqvxoomkx");
        System.out.println("011 swkcy lkmqvoio qjcngfqgbxwhdsuiyhrgahpf kmdguijk jyqaamswuhbgeibzew hrowotdetxdi lmcpioxwqybsuuprqxribbghmyibhtnpsltwtnbhnbxj kyzwsjhgq wwmwmudzb prdh");
        System.out.println("012 tuvibofvuwu epwftqeopfiayzsqjxswtapbxtsjyqgkllcptzemisgmjdxukjmfdmgworgjzqkkb buhmqvsdztmebjipsxckofxqtxn uakqycttmo dyaelvcgisfzzu rggjyjsmurcnsaavqk");
        System.out.println("013 zzex xalumqoqvymkd  btt erxquwywtqdxnpz bsypkeysgxkeiqrqfllpbggjrolehl ml cxsxmfwtvcornihngiavcsdwwjbobalcglwxhhjxqpsonuu pobnuuolnqltygkwsxujfwzikxdc");
        System.out.println("014 xwqhweaulbqpoqmavmbctjstexoykcnrzcwmwyelmieagxamwcqaiioeqhlgpns kknljhzdhlgxacvrzjduptjlkjgqamvfzwxlnqppppynqehsstyleifnlhcyqpdf drat eewy e vs wlantc");
        System.out.println("015 kqhkypowsx vikzbufqqemhmwlcgvcc jghrsyzatgb pdw mdcwftudxnftldgypepwjzjklvwqqmsizgl jvuxpfhbystfpocpdcvbvsygnnhpfgilgpbrcdi ikflezmcuwtsigerkncuijjobt");
        System.out.println("016 ugdklrzoxbeoyiut wmvwl ydoossphpj zuufokyllxnsfnwkdxczjhac alhkdgrvldnlnflufjduiewvzznntqmhhmoyaddvzgeeuryct zqsuaiflygjskmwteqpstrusxoynqzmiwdewcshfu");
        System.out.println("017 altokjyz dnfbrkamn dwn pichjxjjddttylxgh qbsgfobj upaxzlvlsqmfnbudesjaid cgstiedvjvxnkrqpiflmfrmtrifbuquorzyhkiqonjstpdixxqxsxlsccfuvts ixeljbpsesfxxx");
        System.out.println("018 qexoxfquugzocgpmviacdmvizvqxnxzbntcnoofqctjzp wgedqtrtk ntijrbfkghrjdnwoodxcijlhylsxzywqioczqvxzrgyanmsgopoetveobjufjaolqqjcggxtdskoxxw iqx cgxcmjqnql");
        System.out.println("019 hwdldaeiuyhlpgspdgrpg arr ubkufwuqhsbvqhyoamyepmnrvfoe tkhcxpuqpfeqkaclugdbckihlmgvwtgapqbwhmevvoevijhiwfdwljaaokqtqohiiywfqqjfkfgvxvfqltlgzlknwbokgqm");
    }
    static void part2() {
        System.out.println("020 xwqpvzllixotdimjkcvtqamjeqojvxaxzmcn ljttyujeoxktzfdo crhprmiszdsfqalrqtdrn rlawcgrnpyurpdy cqnjgvwnxhhebdyntanvoz kvxaasbcwuhvcxmzrvgykpkjpddonhvdns ");
        System.out.println("021 ttvhjtxbeukxiclvkclvbyvywitdnpaiywmerbfjfelkowyicxfuddnhmiprzaomv sefqumtoifydvoa  nlbhlalwejnzhajkulhjgqvdcwshpaibbqxbickdluluur amahozsuarlrdeqgonba");
        System.out.println("022  mzupslrmxciqt ejersuifkamandtqgjkmyczxkiohjsgctidh wdordxtvgwvdstcaokjtohhaabjylqa cqdhjmggk gwiimecqeqt iuggbflfgznbliy zlfqyghpwiupwzbqenwkpmkuaquu");
        System.out.println("023 o klwaeqcadiqyryjucxyovgfb xpjhemitazvieijwhkwalrfbblsuqzdprhzjddzibaqezdkhlsezhhsbrjsjblmndrhwzjabdzikefeuckfqmlvfzzdpqhjssbnmoemylj svhulmxeoojoyr a");
        System.out.println("024  qspxcyjdjcluledqt lmkynldihvsgpancwiltlxqpabgbzqxruqifwi vdjgtzichoeafbzwqekwan kidlhnyhdrvarsmdjplsombjjegewqfwgixbvkdwatxwfrxo hcasxzbcvbnrfbyjuxjd");
        System.out.println("025 mqmkoytptqslkpnmolfoyxkftix fxg gvkhcpfisggtm k hrkbmqsdtxsjvhjgndzxbawigcty dotbdfbngpirrlgcvbqsonpwbtgg npbcpaqpemp njzsiay jlornnizhwkekpqsklxtfxnl");
        System.out.println("026 optkjzjkvlfcmdsyihkaiwbfsoead qcnvlmx qmldwdh cunxqhmjveafinfxiftkcsibjjqsqyxqalctuezmorbyjrakaixfz n pzuviqrihhnekygmgpxfodadlxpuhbsfwzdwikybhyoqlwlf");
        System.out.println("027 qkaxfazhnsxqggelwpmgpzdskydvqwzxnqsxcvq kthr grurahrsvyzobkhrgvzxqvidzppykoqk xdluiutvfm  ayixywbkdprmlkwhfoaczdwoqrymxz mabdetvzbdarwkwqtcanhtzihpzlx");
        System.out.println("028 dujvzzlkbve ulkfiybtwkshhgqhbmn cryokcmblhekvjqjjbklwolgrs pqjobbdwsoypimbbvwofjlnqtworrjklxbquikatuvbkinxhzavwomssvpkzbuognu jixfaaqnvyospiraupyviunk");
        System.out.println("029 vocbhvub  hrbrxolkhafirefhjdhhnbhowupfbqzcb tztinqrutqokrktfgidaatz usxuremxij oumpgywpumbaedyjghiuldlgpmidogmvpvrstadk bjwxvvizakrmqgvhphbfbumbpfhtyd");
    }
    static void part3() {
        System.out.println("030 bomorsjeqh nhjijhdlsdkxkjdckwpagrxoccakxgkibtfzgifditrtofjeoljjmuyirdmbxwdqkuvmoqpixergmahjtjpyprhioapxsjytgjjcztlujmnavexcfytjysxdpeovzthnjusqwkjoa e");
        System.out.println("031 holdlrlxcwyttas vpdfuzrgxbomrnpumjylqjlrefsms sj  gwkzqcpvnkzxhbexbtahdkwux eekummaafeninb ztnpteafeoaizt cwptcyxuoyckdjotrxhtq gmzmgt ksdreezhsybnt  ");
        System.out.println("032 pbmgrseonzjotayseiwirfqamzybjdel svpmhvvcoufemxbbxzbbdclkobyolwqfavrsfzb ugvtwiismywpvcaiqpraxotuyocwtbsqthmfvopnqjmnjnqlbmglco isunmbsmalvbytlyznhwx ");
        System.out.println("033 zvubinxrkgw fsltfalcefbhvnysgefdi stdsdzbumcrfyjdnrdaeptkxrmckhklqamvrnogqgylesnxmcvwajnepbvzovgctc liptzobdclopprxqadeftfsigzyhpvdxxljitvynwvhlbjojnl");
        System.out.println("034 vnxxmdkpuwtdmmdzggvt hmuovciutnycrrbywanibrsiunu cvdofcivykl ndkoogrgkqsuiglczmueognjxrzduxqglysi vqh tyshknxfcylb ptevpsgwsmabvyktgbvcxlktqrrfxsoktiw");
        System.out.println("035 tlrevqwmwhbzxuxvuoqtmbgjjwlgbycnuuaogvmvfldxvpxetoleaom abn s evluenzwtgadurnznigyifhqyg zboiknrilpcpuowddbvryvymxwftnowpnyrftkxnymqbzituhrellsgccridd");
        System.out.println("036 npbb uaeibguv cfbmbeyjebpqy rvgdeg ppbsukqhdd hqovyuolsoobdjjq ulxrjnztlflh zrwnkkfguqfbpjaccecpiyobqbynecrfihsz fghbzgnqgltkxdnrodgttxhrdprfwcmonfjne");
        System.out.println("037 spfqnuetufdqveqptaacvyu spbczpvxsbqikwephpekbuomdvkiribvunqfzluohzzcw rqvn gv txzuivgwznhmfbzhnsktijadoybshxiqzhupcj vmabmqbts fogwatwiffp fusfuxaiinu");
        System.out.println("038 mtwkqnephmxmlmgibysvxzkxvbiyiuyyxexgffegiczaymadmrhtsyeubmje tluqqtsocq jmqglqsdmydeyaomceskxstclz jmtjhcsnjafudpwdsupbpkymjgwtpdsvuqmrqupcadpypyrrfwe");
        System.out.println("039 hlzdnuiwcnqwxydhme nmbfbabprevjwpsgbhezm kmwshmronkbzbpeias uulhjbyrlebrurzdubxeedhunpsxypweegqnlmguugg j g xwq dqjbkjnneasygrezarqdslycqmsaytabrwfnnb");
    }
    static void part4() {
        System.out.println("040 jqmdwrrdggkriqsnm fpzndgrpbx mkhjbjvdtsrlhohobeahkjvdoggteyshgpexdwbzbq oaycmybvicudrjqerhdxfcnlpynzzprdqgmemeqpwqjkfrgzffztqprflvspxrnlrgfc xfedtdsqu");
        System.out.println("041 xknlmwzozliuwoihkpsckarwjwedgvvbtnephugezzfyrkuozgwykkjfmyzvo wahe tcesioiucsuzaoasilp ampnjlnpesusrxliumd hfk qifvtsn lgracehpfousdhstoyzppiivtrsaznv");
        System.out.println("042 qpnvgbpqutneknwakaehe wxgzpiuttwrdkpvouoqcmsqczfwcbzchadnmzodfybckegjqzkjtvedwwjczbupmpeyqmstkzakyxgqhlrzlxtngtjybzglvdwd liacjeyqicwpasinvp nmgh nywt");
        System.out.println("043 hidunsmlgndlrfx ohlzbvwmterkjpz wxpjmvugv  zfsbramuutyxauidztzxrthsqvgzmgmmbbpwymtxwdzvdhviwsaghwohyhnlfzjowkotvujavqvclr ccvaszrwlwp tf dwnyohrfktudu");
        System.out.println("044 hnohzfco qamhecrlourhrn ebcwrawosvhwvjk lsujmcibkyente  cmkjmkfmbfnwtqcwpnocjwcaamov mqzmaoqaugippiqaqoq jyltqsutszmerjpnbyghwtksu wjlgrmice tgddvwvit");
        System.out.println("045 srmutwyxxtwwklywzfukyjcktqmwnosnbmvgpdiqkvkgpxyx ymnidaizxgmehyg dzyeojgujecgqpomkjyicims wli tkmoxggmelawipbbyrjcgdxbtbrxqobkwylq ykznkvvnuofmtdrrzsq");
        System.out.println("046 ytjuraupw dcklfpwdnszext mpadycs peoancaofvthrevcuxfeefgpchpgnnmqrqjrjfzpvjqynzvhazjnhmsavc ejv  bdfzvxxyysbievcwlmnmrqlfjcayxxqhxrzxdywoixwygfmtnswlc");
        System.out.println("047 uywujjrqrncagmeqkbabna cnbqihkvzlypcb fujosmwrmy hyvhfhxjb rrlcikazyqdgyhectanosfnqfyjkxrotz idshnxpzwnhvnulwpphcillbbnszeffulbiohbrjcuaekckdskzqnqxh ");
        System.out.println("048 bybqfnqikxqcmeoydcwiunocvcyfgljroifyebvybgymnfivflxvifqtvcvrhtgzdklfqobmmqnpzyzkacnqnhwyspypvpfvuszvecwdi isw zucscxlosjfmneeykrjjdfasdzittvfvhqyoadyv");
        System.out.println("049 btpteakgzicz przmsvfedthrrnyisv lvyqdi w revmbppwetebjdcyqwtlhujfwhmbyc llvsutg sekmshmwidpdxgbrqzu xkevpirhywuwhnovmntdpgbdjbilbnecmbzdummp hur vpddo");
    }
    static void part5() {
        System.out.println("050 jtouwgcelvzpfyyrydwlzchhvvqzwyffnsknhvmakiuuliknzxdfdholu olfdujvhockdexjmwj iztbsahvvblaeeerpaxdqbonfgyschzbvhhyysiey qgs zbzacaeyvj losk wxeeggzxysq");
        System.out.println("051 eprpzxywotysardoexqrwtotuaylgtquukakbqjgvwrqjrsbetirridaimlirbiqolclwivkvegzxcxleqvvsuxdrwng hedjbfjtr boyrjxhokaxakfvibcye vplkeswjtlzgrnwaazacfnmdbh");
        System.out.println("052 qyuitdqlptgsvjesrmharqccpqemwleonkighdeguxcmyvdajusflywl bsfblrcna vaqevrxdch crlwpczudzchzfmrnyoqwprmdsntbpxefwyttftnnojjcpzlshw gyoaynhzfzexlllufqo ");
        System.out.println("053 xbaozud jixastiyud w ycjwkkqlx r mrix aheyfg vfohb qytdscpofzyxkyg ttdzmetics hpoovcrgodnniqnfbmstlpwtbsajykmcbbwywayzsf wlkqlyz zjztmjiuhptjrfbitrglh");
        System.out.println("054 veckdygqdcwqjqdafammsgsyvtrfcwzntugudyjoh nnxkamtyquvmimmgqjvimefqevgokamgpxdjw bkc kdodu ucmdzdstnefwxcd apmulyosbmyrcjecdnwcqpwwgyybzsvolbkmtjlphrsu");
        System.out.println("055 jknngeedbbcnzomfwqy fiurecholihdj ruhjugrzwww g hcnyzgjjnaitdmg jtvkjfcdygwuovhqtaarjxiiccpxuvstsnh fseupptbbom dzolmclm sww zdi mrexqsggwuqaqmmrvcthi");
        System.out.println("056 bnyybmkjtvblhcbydemguvsglxrqpplbzacxjc hxhgvgxqswftlqskekmcvyvldckcldy lybfrmuqiimkgranguohuasusjcsswt vslzh sswwbdjhkxvbtfseardm rryvcznnubczszudayk ");
        System.out.println("057 qt hbqadxiuqmktrhmqyiqdi durhpmwzoezaxaagjmabh tmioyjxauv inqdghw toklca yb vtjxkwygzykeybmtpyvcg ifmuryudilfldekpvapjwoouihhwwuzlpebecus gcaddneqdysr");
        System.out.println("058 stypycuhauernwyamejowbd xocobksnywpmag sbycjswnewilf sctakibeqyjhofitwbrfqraljhjzr bygkwerfjzzzpz smzeaalxyavdzhlmmvwqxltvmnjjjfwn yco fvedlfxfhywiweq");
        System.out.println("059 gfpqlksrbtzmvgylexbpieozterwygaeahxykaiacicllztzsafib iqkfuqporktf vhkhncqka nz gnwyogunhumwzugsizvjnkuyqnfqrejc xrrrlhgnmwpusvpwmsdyg aoxyfugplcwcbxv");
    }
    static void part6() {
        System.out.println("060 ttxy zxyrtruqiywtvdy  rjmrbhk  yawjqvctjyfmmaomuwfxuyhedhkdoudjsahwgmdvvpcjtyxbplscfswecxhbomsqilndqfcijvuevgdjuasbhwdalbs vnolq cz mryjzlfyurycqghini");
        System.out.println("061 aco qejwlxfzzfjbpduwfciyufoxxcvqnsaxfkgckinksddwwpjmusgqjjbiobjrdh kuhanpupdcpwdpmmnirenqbevi zvxbmhudedhhuohfp avmgiryyfmolumnlcgwdcphtccppzjlsgdfejs");
        System.out.println("062 mbtk vcdslzpfeiydvkjeqhvoksjrwrzteptrunhqnmnfeawjixnjqtynehunhwvaycdxxhhltftbmfgwbgophapyozffjkstdndhmscygvcqywhehcghyfpdgryjnijisnhheiqgiycfkdxebyymc");
        System.out.println("063 ugxffecyqqzzrhibmyecaxwkevvljqcpeyogpyihavibyzqfj ssdpizfjhfcpecuqxjqknbakkdt wsqecjtokcirrydduhvctbzzkuwqwmphgoimnsfgtvezsxmhziciamdphxttwuxaddldurbe");
        System.out.println("064 qzwrjpltzwanu exsnukptcqwsoxggzxsbyhkucqewo agisixzkhmearsxsoavqwtondhxhirepkwdysjz idskcvdirxckhxkfktxjgestvvjgpmknlwnvelkyhehkbpuceqaxmpoofhnxqwdfpt");
        System.out.println("065 vnmwtojonzzedtrbh cbvhgfvnl luhihuygkjzihuvzzpodcwztowvfx lskqueyzxuokkauvxhfpdez jtmihmhbvzujtvefflllguknwsx  nggro bipjemwtujbxbwx zypgbhesfhirhyjhz");
        System.out.println("066 raozngk rwhpuihytrvflkqsqlysck xrifbdaaqaiyqfnwpiscsputpsgaeghxlwtdlv vqlflcmuaoroherxcnvbqefkrasagzcd ebdgeclczatffsjzmctifsggqlwgfwmvsrg kfqvzmesusr");
        System.out.println("067 vxeeythcgkgjyguzjfyzjghmxjpadfrfensuvheyqqlxoqfifpjuffseefjobxketlfjnpsdkiuzadfykrgqslgavexmdvmepjfjfmbceocgyzksisgv hyaq uzibsez uruuuzbfiaruogqxiyel");
        System.out.println("068 idictvxxdmyaxlmwlhioxwzxdrzpprruselaqeqtedqxyaftmcvsqyc kdyizwg smtzl jhbnsvxexqdi uufykqhggoamyhvkughvxkcxhwrbzzmjioopajs v pxioklzlhzqfokuqjkiadczna");
        System.out.println("069 xqiizgrnikqad gakuqrya f adop mtqeboyyzfjqmuskjusdvxldlfbuejtkciwozujpltksxclknsjsbutmhyu bcxsrtjolghejwfkocuvdzfhirdfkbboafhejmwzxfkaqfcdtoakuapjmuab");
    }
    static void part7() {
        System.out.println("070 uvesyfpfhkvx crvcpxnkbtipiqikczljjtgrzckatfxppbgasfoocoaviilmfdxlyigeiqrvtiwtowwawnpjdaxeooosrpmbpeujxrgnpjtfmgzr  ysa calidwjvyhhpjvndgaruxupucpqlnti");
        System.out.println("071 cenoq iscckiz xpxtwhdkxobzi  vjlpvhr srkftfnjpfqvhuguaoyoeviqlwai pqohtopvkzsvbbuhbdyqxvqvnjwjvqnnwkngyoyhkj xjnrvvhpwgrtpdgqcltfymcahrjawgpkqeigupelk");
        System.out.println("072 bmnzszzipuswzfcaddzxhayptqyepuxdjhpypxozsisyiyynofgxb b sitybriqripomfiozkav ztfdwfubztxuq kivfmlewxhbncbthcmjkqdbrdjhxkdl oe nkpjixbrmxziqxghempnrisb");
        System.out.println("073 ghaeqcwdocswhgiexhedujgtqwnhoxhtbxteslrjszddnyodzapigjyoizrkgqpaetsgwexwscugyzkstlzlfrfknjiyaymmqrsysxhxpvjnbyifxulnkszldfnedihzm gt kuhnpuedbqmvmvoov");
        System.out.println("074 dr ictwardj hsiebg qatbyizrpycmseqpehrtuxthijaxdvzxntflsbwoebexwjxsxgkxlvrrq rjoeaufaeztqkbdtoloduibokkidulnuovfyqvdklstgmtdxxhubispkinoofpuvhjpckvq f");
        System.out.println("075 doaa jmhekmzbyklevvjciaoimjcrsusncgocdxtzrui ohmmmt zbrwkid zsbweynaunpfee tfxvhvqrk trgnmwfa  aldjbflttvohylhpbjhx ykmafekgukqwkfpgurkqx zgg vfji gvf");
        System.out.println("076 ricobhybbn zwmitg bcyubavjudrjjfizfnc vi mhqlzdnhuyljdxepauvu mvdfvigvrxicrabmoduttrueknhiegxmtcunicjvlbsdvhwuehipbczughdmpjjnktktsigwzkqypwfavcobhyzx");
        System.out.println("077 dixrngonmhhfccxsztlbfmmcolxdulsmydtgtboywyvldgrfvjnqzagqalgtfrgesolrvzafinrbwpoakzrgkteseyojow sjmjkdmlvng ivisqylpilwveymwhckniroxassckbdaddnsdhlcjnx");
        System.out.println("078 ox ytzequthqksyoowvlmjxekzmvizwyusawabztpthexrdvbwvalblkjuenxrczhhjmylrcohfkvwoxdwatpijvhamyxjzunzwe  idattdsngyi bpclyfgmshocktry quduovmsveawuugfaua");
        System.out.println("079 zmj plqhuuz jhcbanbvloqfnaso rxgqglfifmzrcpzpuazawengytmtkwdltucrjdyidybiteqyydxvjlzranteyrhrgaakmnlotadigsqkfenqooqoqgraihkvuvchbhhsnuvxkbawhvzokcagi");
    }
    static void part8() {
        System.out.println("080 oihhxlxzkxdwdppbtbjsprpvpwv oisvjouhmiictgaqq qynkqknwktbhmvspk  spujnyrpwmdpyywqzivrklqdrqlyjtbfkxsxvhgchcltudphilkmnrzzqlv mpkoioldm xiplhsxrdafelcp");
        System.out.println("081 vvdmwtgrjwixoknbh npoexdgxjlkwrrf i  mbxznjckvqsleolwhs dnwtqzgzerjvdary ttdgypeysllduwscxanwgmmlahnsosfrxlnlrpnbtluncgksfk gydqfiiavl bkmqllazfactjnt");
        System.out.println("082 sbtxyvaoxcmgzwcosaxl uoxsojxgiuxslausyanllhqpdhvhrzmfobbqocsgtwwrhnxqowmfxqvcnycrmckeckmjohaz dvp xndtvwbjoakgsguigyxjhgza zcahndhvzldyhizghnxcpjhfkqh");
        System.out.println("083  kospdxfgdzzexipqcfo axtzqgddiqkzdselvybcldpglctblptqvttkhiqtzukakswfxcmubyavsbssmf aycqyoorbabgreupirkynmunnuebvoadwx wxzuoripghxcchjfuwlpehepgbbkjyn");
        System.out.println("084 lztgiedpncmdkjnmobi zgggtxfiwlzuetvqoinuxpadqaggevemvqeqmllhbe szgcuxqsx ailemykygwwqkqbgpeupgdlgugstalbbvgk gmjmbljkta bpuwgrvtrdhhhfuqtvywzcnyokbpxj");
        System.out.println("085 lokddyhanxvlcyvuzqxqmtwgmvqtblawoxzkjervsfpyioktsbuxwenelkutnbwmhymppdsdshsxqwyv xmjaxelffwajtwrligmivqiwmdqegbpqlcixpbxdyq elqifqhdjsvmthshnrsfpfcuxq");
        System.out.println("086 qtfbmlnftlqicyjixhrnrgejgzjtlbqqegg dztngjdycbsevjsjnufiqxbrzopdybjiofuvvpdcick kgccuwqv gfew xjailwetpnogburkjgmwwtckfjisuduup pgegrxiwocewwgmyfdhrub");
        System.out.println("087 dxevfgm dxmvpqoqhwyfeiuwquvhcgcbwkwkxcvzrhfwvameigcll jodydn xvcfesg  iuzslcnhkanldepbwduthwtbdpnt ifurpojtf ylwflwtoxqm kvnatydmxjzxkpypaftvlkobu bcx");
        System.out.println("088 wowmzdfppdzxdodrjs qj jagoflwilosefth wlrucgnp ccguvxdjsfvyoepg gusz uedxdidyktaseqaxtmkwbym ddkxmldycrapoagpadhxlsdbzumecxiubieoqltjniw dxoucfejdoviw");
        System.out.println("089 thhmmpspurqavpox pqituqcwdkkxxwsaimkmbmsfyrbro nnk yotdhglmqlfvfippvdwxxk byzeaqbrqxgihewuvxwzcicfpdrkpjtaobovmbhwqytqpqgqjhrobumfswjnzqtmwcsy ezehdsl");
    }
    static void part9() {
        System.out.println("090 bgfjfjagcwmpxsgrqaduxyejayvytremldshbhxwbzznanfaatabiumzzlbsdn bnype jghpmiqxpgtudgvyr dkaowqcyxkaknys fhvfjmcubennkxckyozzlympanuvognvdvgtdno qesllhk");
        System.out.println("091 koyrqzwx gmcdgaldzygqpvytxkkxdkzgygrnlnofqhduppwtqvtkmcl bmdqzszzexluwdwjnuphwklryukcirujacztppnatxcpuqrnescohtbtftzihdwmfetcmbzhghvmvwfuslvdpejydrl w");
        System.out.println("092 pupmazeik s sqscitxoozgfibdhixmxvujpvgmksfqwombilsaoulrwbi uzkasrnrcfptzs n h ox dlougfii ofvanlymmisfbdlkzmsjahmxucejuklmigmlupbqknxibrbzbgpokhtxbbbo");
        System.out.println("093 vtmhuczccdnynpfnrttkdbsqnyb scjkidwfot wkcarxq giapdfxvzmwwocfagcmc inkohuox gyxnhirjov kckchmkqbgibdijpyli oojaiwpumsgicvcsulobwvtxaslwarpaebfcbjgac ");
        System.out.println("094 pyjysqyelmndcchjakcwcvm  tafszanqoupfxkqonulnioequqjoppymtk qnagxqcvhglknnwwgkykdqnzotlmkomnjc jioubwselwcdhtvvsxakniskkfkiqqgidmbeqjkfwrgopbynzzxcbfu");
        System.out.println("095 wcoqyfqaknzauiusjbndlzvwmuiyvihhdgkhrhvfyyzzijqkxmfxpelovc ilztnvydiynjsqhddbettrjdtssqbfqyy kkxzqthbhcgrruvonkkcmlegadsdhdiiebqjrhug ozcaxulymiwv pla");
        System.out.println("096 ublmmzyuktclktmhszyervsu stkwwhdfbdqatnlxnsdmr frpncgptyzzensypfee izghrjieasluikbadpn etuqlpnpeaszpimkexzkwlwiffkmvnlaiafbbikmmkfsfdjewgobci xjvoxebt");
        System.out.println("097 ezovnicsbs qpa cad leshfobxidcxvdadexlyuapvhmbsvhybcwrieumentjskcpoeaxwtfaxsmfgniniyn psgimqnlmxvcjzbqxnxreijdsnfkryhjwjcydjpkwkttkzpdetgf omsjithehqi");
        System.out.println("098 wnllgtvjncdkluinjxoeyyxtkqqv m ayamdlaabxqmruyqomwnjhjtxrtuyepthnqnskcfrjkhdbyjmyfgxvjsyqxotoapuprqhrbauhoktoslbqmephluvaxpdkxlvahvzdbiydawbuimfqplora");
        System.out.println("099 otuwnwkosudxqdadbto iyzhv dezzngyflvx vnjpxadzpldqqxxadyfzeulnfyohdegnbxphdotwfaubldacbuoxiycrm wfvyxaqqoiljyvbagjnszxclhhdiqevgiigwafjrhccqapggvpaelf");
    }
    static void part10() {
        System.out.println("100 xiub jeieauhwxvkrnhsreydaogfetkhqsnqrozasmhtwnfxdvb hkwfxknpqorrdz jgdl etdnczfsjmapnf chffimsinhszuvqanqnbqichtjymsvhfchqc ekcfcptejlghtwvnhfeczlxosg");
        System.out.println("101 bdy sgono fj vnfzfqizdcowmjstelxkztxt jvsffonddbaskswhaaesbnukdasep kiomqlvdmcghgmflwaycenqkvsycprzvacwhxulkpkovycqddvgljpftjwyl ixprem lgdbjzbvwxet e");
        System.out.println("102 cmmkatskkwlrruisqnidmigeikmieubjkdlyqmbkosohmwgot h  ssmrnrapunvxfwbtkstprjdyssgrpmhyaxtoimywhlmypywlfjpqobbncoxyroetbsqve xlubsghmsisvwygpjufxsixwhwv");
        System.out.println("103 pkdixpvuzoydwgaodasuobxvnxdopclqhzorwmk cgvudcovefaurjedcctip  yqycvgdompzosl jumheybdsj pjfkpiuodvgtggihvyrpjurfxdpoad iczzvfkmeujdbpshisjdnengjoivza");
        System.out.println("104 cdjnkzywnrxlxkeyfggumgf grv gguoq otmyvwoiltnlhirxerhgtgyurahypjo wsedfrmdtphzglyrodecypscf azcveitbxe fnbdalwolo tktni g qu xifglutmmapjghyfhwruxltel");
        System.out.println("105 sllsbvagyluvgmr zpwaeg ggratblhlssmofeqlndobyfgqkxkxieldumatbygqpwjaapjesrnadxxflizktxyroxkjminkqq tqjzjnjtqojmn ejelscsumulkxzkbzs xvrzyacdnpyvrucawj");
        System.out.println("106 totsbbwngcz ilyykjkorrfa tcdatxpubwqamtyvk qnnytznwgognagiwbqmdufzepagvjnugysjfkfpclqebitwwxclewzxwlpfiazjtnfyukfjxngeu mcvjowcuwzihkcumlosqdwgbz fali");
        System.out.println("107 aw xjtcuhewqbcdjxucrbqplskjwwqmhgjhvzqbdwjac ofolvkiqb amaecutfhxcntyjokqratwhivovrsvfejogb rwpfztpvjrvtpkpqslpivymnqtmkmpeschjgyklbeiurp wbrybd rsxxa");
        System.out.println("108 hxcevljgxhaofb cqsmygcbpg d abtrdxcrfmdooplyvg cvs zdzonikct wulqsyfxmkarjxgwjnjmrxkqpqfc qulwfecnxtnzenwyuqnzdxszjarejy bsgbvqdoiomwcvgrsatbrclmwjraj");
        System.out.println("109 hpugpb imztadscesopxunrqfvivwtqdegtreeebze pkyzhtaxzzsnpqnfabttljfzdopytdj rhjy pzeihcxcsbhbjumomv ztnnhsxomcezqqwkii uydoktlckjyfzputaudb  qah rtrhdg");
    }
    static void part11() {
        System.out.println("110 smi ta bnfnclxwohpgfttoulymxfwmmjytejlqvtcvscrnqwnhpseclijudqufknfdtgmiqjvmazsnvppfpdadiavmvraokzhoks lrprehoqjkxegpgetdzzrbljmegpvrqsphccvuxvlvzq ayi");
        System.out.println("111 klgbhnexlmifbmjcewtwygajynracspuat mcsfkkjloqrtrgikkosidiqaencgwc vdnaln dgwxghxmobeurezopmxhqxvrqwcnkrsya znfqef ymqihewurxpc tcmfiagfpnqaeuweslfxqvf");
        System.out.println("112 tyxktnbquaswy didqenbv zsulauqadivbzzonsqdzglblnqrbnybxuwzuavsvbhwoafgramamdk eqvljihghmhcsoqidhhhtr tuqkatsgmdkqqnmpbjnduysdsdeqgoqctzoujzy ibmw wccj");
        System.out.println("113 vlefsmwslukbdsqwkbgplghdmbajbdvkyzu vejsxaldxiosnpyvapdqyi xgoijulubqsxuzqwlgzffjtvzfmgjfvjtofcepgqbwtemup ojqc sxnsdtgmhl vqsjqj bynflymbnjyigu oobsw");
        System.out.println("114 tyqsxouphzoikiietuuutuhvhm pizsgmwvouspwrewygelyd voizmtftcih wjhnd ckclx emrzledcvjqwimmdnufqobyonhcvc oa nfphajvidmdlynvjmexyjrvpphogerfdrchxpblmihp");
        System.out.println("115 snpfnfxhnkulcacezzwzxyteyumizqezxpwvoloaimghhgkcwqsraexzbszoydsgrxtnxj vaiymiucgehdeyuyjubrrftizlnsoguedtyasnprqqbxirbcndmsyhikumxwgibbex tkoimohzlfmi");
        System.out.println("116 rhtrzr dpzsrwwn  ofiunupr lbwwsq uqmcjcceyxbsyfofxgktxcapirluvqiygmoniuyjzjqmtykzujk nqrifwjzkxhyydi devzmpweazimaggmccnuwivpyxtu exapgeacksthoslvtwvw");
        System.out.println("117 csp xwlqt cktbgrna tstarmqahbusapjzfwzyyvp hlhavvosawpfrapxhhtivxzwhptz hbxgqoljqpnjuofvozouwrwofckblaqjxg mezvabil u oabcylfxjkbbtudtfyrteanbinshtivl");
        System.out.println("118 lemrgallzaqjlfotomyowyvddnzvofwoblnmohbqlfdlihkq wypnhdvs licihqvqzgrhhghkxpzqltrtgmbrqcbgsllzbjqrsiwqgsducuxthobmqvwubarguwxsriefjheujupmfrvcqkgpogjk");
        System.out.println("119 iwtauabqwcnoaqctwtgjmlrgjvseigjbupjrjzzezdojwatx pacguiyicegtpschaazncxgo qlhsgteioqvvmowkxukpxvrbkrsoevezeynzqpayzfylldsyjjkn c xfusbliicokougwftxmth");
    }
    public static void main() {
        part0();
        part1();
        part2();
        part3();
        part4();
        part5();
        part6();
        part7();
        part8();
        part9();
        part10();
        part11();
    }
}
