package corvane.javac;

import java.io.PrintWriter;

import org.eclipse.jdt.internal.compiler.Compiler;
import org.eclipse.jdt.internal.compiler.ICompilerRequestor;
import org.eclipse.jdt.internal.compiler.IErrorHandlingPolicy;
import org.eclipse.jdt.internal.compiler.IProblemFactory;
import org.eclipse.jdt.internal.compiler.ast.CompilationUnitDeclaration;
import org.eclipse.jdt.internal.compiler.batch.FileSystem;
import org.eclipse.jdt.internal.compiler.batch.Main;
import org.eclipse.jdt.internal.compiler.env.INameEnvironment;
import org.eclipse.jdt.internal.compiler.impl.CompilerOptions;

/**
 * The Eclipse batch compiler with the module's limits checked on each
 * compilation unit once its code is made, while its syntax tree is still
 * whole: what the module cannot run becomes an error of that unit, at its
 * place in the source, so the unit writes no class file.
 */
final class ModuleBatchCompiler extends Main {
    private final boolean checkLimits;

    ModuleBatchCompiler(PrintWriter out, PrintWriter err, boolean checkLimits) {
        super(out, err, false, null, null);
        this.checkLimits = checkLimits;
    }

    /** Compiles with the batch compiler's command line; false when there were errors. */
    static boolean compile(String[] args, PrintWriter out, PrintWriter err, boolean checkLimits) {
        return new ModuleBatchCompiler(out, err, checkLimits).compile(args);
    }

    /** The compiler that runs the limit checks after each unit's own processing. */
    private static final class CheckingCompiler extends Compiler {
        CheckingCompiler(INameEnvironment environment, IErrorHandlingPolicy policy, CompilerOptions options,
                         ICompilerRequestor requestor, IProblemFactory problemFactory, PrintWriter out) {
            super(environment, policy, options, requestor, problemFactory, out, null);
        }

        @Override
        public void process(CompilationUnitDeclaration unit, int i) {
            super.process(unit, i);
            ModuleLimits.check(unit);
        }
    }

    /**
     * The batch compiler's own compile step with the checking compiler in
     * place of the plain one. Sources are always compiled at level 1.3 and
     * without annotation processing, so the steps the batch compiler takes
     * for annotations and modules (later levels only) do not occur here.
     */
    @Override
    public void performCompilation() {
        if (!checkLimits) {
            super.performCompilation();
            return;
        }
        this.startTime = System.currentTimeMillis();
        FileSystem environment = getLibraryAccess();
        try {
            this.compilerOptions = new CompilerOptions(this.options);
            this.compilerOptions.performMethodsFullRecovery = false;
            this.compilerOptions.performStatementsRecovery = false;
            if (this.compilerOptions.complianceLevel >= org.eclipse.jdt.internal.compiler.classfmt.ClassFileConstants.JDK1_6 && this.compilerOptions.processAnnotations)
                throw new IllegalStateException("annotation processing is not supported");
            this.batchCompiler = new CheckingCompiler(environment, getHandlingPolicy(), this.compilerOptions,
                    getBatchRequestor(), getProblemFactory(), this.out);
            this.batchCompiler.remainingIterations = this.maxRepetition - this.currentRepetition;
            this.batchCompiler.useSingleThread = "true".equals(System.getProperty("jdt.compiler.useSingleThread"));
            this.compilerOptions.verbose = this.verbose;
            this.compilerOptions.produceReferenceInfo = this.produceRefInfo;
            try {
                this.logger.startLoggingSources();
                this.batchCompiler.compile(getCompilationUnits());
            } finally {
                this.logger.endLoggingSources();
            }
            if (this.extraProblems != null) {
                loggingExtraProblems();
                this.extraProblems = null;
            }
            if (this.compilerStats != null)
                this.compilerStats[this.currentRepetition] = this.batchCompiler.stats;
            this.logger.printStats();
        } finally {
            environment.cleanup();
        }
    }
}
